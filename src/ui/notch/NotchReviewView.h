#pragma once

#include "ui/notch/EvidencePreview.h"
#include "ui/notch/NotchReportEditorView.h"
#include "ui/notch/NotchReviewModel.h"

#include <QList>
#include <QPainterPath>
#include <QPointer>
#include <QWidget>

class QLabel;
class QMenu;
class QScrollArea;
class QVBoxLayout;

namespace tollix {

class NotchUIState;

// The review panel's content: a header with the count of new reports, the
// newest captures on the left, the selected capture's report editor on the
// right, and the delete confirmation. Draws nothing but the strip while
// the bar is collapsed.
class NotchReviewView final : public QWidget
{
    Q_OBJECT

public:
    NotchReviewView(const NotchReviewModel::Collaborators &model, NotchUIState &ui,
                    const platform::Clock &clock, EvidencePreview::MakePlayer makePlayer,
                    QWidget *parent = nullptr);
    ~NotchReviewView() override;

    NotchReviewModel &reviewModel() { return m_review; }
    NotchReportEditorView *editorView() const { return m_editor; }
    // The row buttons, top to bottom.
    QList<QWidget *> rows() const;
    QWidget *confirmation() const { return m_confirmation; }
    // The header's model name, as shown.
    QString headerModelText() const;

    // The menu a row opens: its one entry, "Delete", with the kit's bin in
    // red, as in the other row menus. The caller owns it.
    static QMenu *makeRowMenu(qreal devicePixelRatio);
    // Opens the row menu's confirmation for a capture, as its "Delete" does.
    void askToDelete(const QUuid &id);
    // The bar as it is drawn, collapsed or expanded (view coordinates).
    QPainterPath outline() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void rebuild();
    void rebuildRows();
    void showSelected();
    void followExpanded();
    void followConfirmation();
    void placeConfirmation();

    NotchUIState &m_ui;
    NotchReviewModel m_review;
    EvidencePreview::MakePlayer m_makePlayer;
    QWidget *m_content = nullptr;
    QLabel *m_count = nullptr;
    QWidget *m_analyzing = nullptr;
    QLabel *m_modelName = nullptr;
    QVBoxLayout *m_rows = nullptr;
    QList<QWidget *> m_rowButtons;
    QScrollArea *m_detail = nullptr;
    QWidget *m_empty = nullptr;
    QPointer<NotchReportEditorView> m_editor;
    QWidget *m_confirmation = nullptr;
};

} // namespace tollix
