#include "ui/detail/AnnotationEditor.h"

#include <gtest/gtest.h>

using namespace tollix;

namespace {

NPoint p(double x, double y)
{
    return {x, y};
}

Annotation stored(double time, QList<AnnotationShape> shapes, QString note = {})
{
    Annotation annotation;
    annotation.id = QUuid::createUuid();
    annotation.time = time;
    annotation.shapes = std::move(shapes);
    annotation.note = std::move(note);
    annotation.createdAt = QDateTime::fromSecsSinceEpoch(1000, Qt::UTC);
    return annotation;
}

TEST(AnnotationEditor, ANewDrawingAndAReopenedOne)
{
    const AnnotationEditor fresh(std::nullopt, 12.5);
    EXPECT_EQ(fresh.time(), 12.5);
    EXPECT_EQ(fresh.tool(), ShapeKind::rectangle);
    EXPECT_EQ(fresh.colorHex(), "FF3B30");
    EXPECT_EQ(fresh.lineWidth(), 5);
    EXPECT_TRUE(fresh.shapes().isEmpty());
    EXPECT_FALSE(fresh.hasContent());

    AnnotationShape box;
    box.id = QUuid::createUuid();
    box.points = {p(0.1, 0.1), p(0.2, 0.2)};
    box.colorHex = QStringLiteral("007AFF");
    const Annotation old = stored(10.0, {box}, QStringLiteral("menu opens twice"));
    AnnotationEditor reopened(old, 10.25);
    EXPECT_EQ(reopened.time(), 10.0) << "the stored moment wins over the playhead";
    EXPECT_EQ(reopened.colorHex(), "FF3B30") << "the pen's colour is the default again";

    const QDateTime now = QDateTime::fromSecsSinceEpoch(5000, Qt::UTC);
    const Annotation saved = reopened.makeAnnotation(now);
    EXPECT_EQ(saved.id, old.id);
    EXPECT_EQ(saved.time, 10.0);
    EXPECT_EQ(saved.shapes, old.shapes);
    EXPECT_EQ(saved.note, old.note);
    EXPECT_EQ(saved.createdAt, now);
}

TEST(AnnotationEditor, ShapeDragsAreKeptOnlyWhenLongerThanAClick)
{
    struct Case
    {
        ShapeKind tool;
        NPoint end;
        bool kept;
    };
    const Case cases[] = {
        {ShapeKind::rectangle, p(0.503, 0.503), false},
        {ShapeKind::rectangle, p(0.51, 0.5), true},
        {ShapeKind::ellipse, p(0.5, 0.505), true},
        {ShapeKind::arrow, p(0.5035, 0.4965), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(toText(c.tool).toStdString() + " to " + std::to_string(c.end.x));
        AnnotationEditor editor(std::nullopt, 0);
        editor.setTool(c.tool);
        editor.drag(p(0.5, 0.5), p(0.501, 0.5));
        editor.drag(p(0.5, 0.5), c.end);
        ASSERT_TRUE(editor.inProgress());
        EXPECT_EQ(editor.inProgress()->points, (QList{p(0.5, 0.5), c.end}));
        editor.endDrag(p(0.5, 0.5), c.end);
        EXPECT_FALSE(editor.inProgress());
        ASSERT_EQ(editor.shapes().size(), c.kept ? 1 : 0);
        if (c.kept) {
            EXPECT_EQ(editor.shapes()[0].kind, c.tool);
            EXPECT_EQ(editor.shapes()[0].points, (QList{p(0.5, 0.5), c.end}));
        }
    }
}

TEST(AnnotationEditor, StrokesSkipPointsTooCloseToTheLast)
{
    AnnotationEditor editor(std::nullopt, 0);
    editor.setTool(ShapeKind::freehand);
    editor.drag(p(0.1, 0.1), p(0.12, 0.1));
    const QUuid strokeID = editor.inProgress()->id;
    editor.drag(p(0.1, 0.1), p(0.1205, 0.1005)); // 0.001 away: skipped
    editor.drag(p(0.1, 0.1), p(0.121, 0.101));   // 0.002 away: kept
    // Colour changes mid-stroke do not touch the stroke.
    editor.setColorHex(QStringLiteral("34C759"));
    editor.drag(p(0.1, 0.1), p(0.2, 0.2));
    EXPECT_EQ(editor.inProgress()->points,
              (QList{p(0.1, 0.1), p(0.12, 0.1), p(0.121, 0.101), p(0.2, 0.2)}));
    editor.endDrag(p(0.1, 0.1), p(0.2, 0.2));
    ASSERT_EQ(editor.shapes().size(), 1);
    EXPECT_EQ(editor.shapes()[0].id, strokeID);
    EXPECT_EQ(editor.shapes()[0].colorHex, "FF3B30");

    // A click with the pen leaves a dot: a stroke of two equal points.
    editor.setTool(ShapeKind::marker);
    editor.drag(p(0.5, 0.5), p(0.5, 0.5));
    editor.endDrag(p(0.5, 0.5), p(0.5, 0.5));
    ASSERT_EQ(editor.shapes().size(), 2);
    EXPECT_EQ(editor.shapes()[1].points, (QList{p(0.5, 0.5), p(0.5, 0.5)}));
    EXPECT_EQ(editor.shapes()[1].colorHex, "34C759");
}

TEST(AnnotationEditor, LabelsArePlacedWhereThePointerWentDown)
{
    AnnotationEditor editor(std::nullopt, 0);
    editor.setTool(ShapeKind::text);
    editor.drag(p(0.95, 0.95), p(0.97, 0.97));
    EXPECT_FALSE(editor.inProgress()) << "the text tool draws nothing while dragging";
    editor.endDrag(p(0.95, 0.95), p(0.97, 0.97));
    EXPECT_EQ(editor.pendingTextPoint(), p(0.95, 0.95));
    editor.setPendingText(QStringLiteral("Wrong total"));

    // A press elsewhere places the typed label first.
    editor.endDrag(p(0.2, 0.3), p(0.2, 0.3));
    ASSERT_EQ(editor.shapes().size(), 1);
    EXPECT_EQ(editor.shapes()[0].kind, ShapeKind::text);
    EXPECT_EQ(editor.shapes()[0].text, "Wrong total");
    EXPECT_EQ(editor.shapes()[0].points, QList{p(0.95, 0.95)});
    EXPECT_EQ(editor.pendingTextPoint(), p(0.2, 0.3));
    EXPECT_EQ(editor.pendingText(), "");

    // A blank label is dropped.
    editor.setPendingText(QStringLiteral(" \n\t "));
    editor.commitPendingText();
    EXPECT_EQ(editor.shapes().size(), 1);
    EXPECT_FALSE(editor.pendingTextPoint());

    // Building the annotation places a label still being typed, last, and
    // leaves out a shape in progress.
    editor.endDrag(p(0.4, 0.4), p(0.4, 0.4));
    editor.setPendingText(QStringLiteral("  here  "));
    editor.setTool(ShapeKind::rectangle);
    editor.drag(p(0.1, 0.1), p(0.3, 0.3));
    const Annotation annotation = editor.makeAnnotation();
    ASSERT_EQ(annotation.shapes.size(), 2);
    EXPECT_EQ(annotation.shapes.last().text, "here");
}

TEST(AnnotationEditor, UndoClearAndContent)
{
    AnnotationEditor editor(std::nullopt, 0);
    for (double x : {0.1, 0.3, 0.5}) {
        editor.drag(p(x, x), p(x + 0.1, x + 0.1));
        editor.endDrag(p(x, x), p(x + 0.1, x + 0.1));
    }
    editor.drag(p(0.7, 0.7), p(0.8, 0.8));
    editor.undo();
    EXPECT_FALSE(editor.inProgress());
    EXPECT_EQ(editor.shapes().size(), 3) << "undo drops only the shape being drawn";
    editor.undo();
    EXPECT_EQ(editor.shapes().size(), 2);
    editor.undo();
    editor.undo();
    editor.undo();
    EXPECT_TRUE(editor.shapes().isEmpty());

    struct Case
    {
        QString note;
        QString pending;
        bool content;
    };
    const Case cases[] = {
        {QStringLiteral("  "), {}, false},
        {QStringLiteral("\t \t"), QStringLiteral(" "), false},
        {QStringLiteral("\n"), {}, true}, // only spaces and tabs are blank here
        {{}, QStringLiteral("a"), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.note.toStdString() + "|" + c.pending.toStdString());
        editor.setNote(c.note);
        editor.setPendingText(c.pending);
        EXPECT_EQ(editor.hasContent(), c.content);
    }

    // Clear keeps the note and the typed label text, but closes the label.
    editor.setNote(QStringLiteral("checkout"));
    editor.setTool(ShapeKind::text);
    editor.endDrag(p(0.5, 0.5), p(0.5, 0.5));
    editor.setPendingText(QStringLiteral("typed"));
    editor.clear();
    EXPECT_FALSE(editor.pendingTextPoint());
    EXPECT_EQ(editor.pendingText(), "typed");
    EXPECT_EQ(editor.note(), "checkout");
    editor.commitPendingText();
    EXPECT_TRUE(editor.shapes().isEmpty()) << "a closed label is not placed afterwards";
}

} // namespace
