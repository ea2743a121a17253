// Reading an issue body's Markdown and writing it for Jira: Atlassian
// Document Format (as the JSON the request carries) and wiki markup, for
// report bodies of 10,000, 100,000 and 1,000,000 characters, and for hostile
// bodies of the same sizes (unmatched delimiters, brackets and backticks,
// deep nesting). Each should take under 20 ms at 100,000 characters and grow
// linearly: compare the reported complexity with O(N).
//
//   ninja -C build bench_markdown && build/bench/bench_markdown

#include "trackers/markdown/ADFNode.h"
#include "trackers/markdown/JiraWikiMarkup.h"
#include "trackers/markdown/MarkdownParser.h"

#include <QString>

#include <benchmark/benchmark.h>

namespace {

using namespace tollix;

// One section of a report as the issue body writes it: headings, a meta
// line, steps, notes with links and code, a table, console lines in a fence
// and a collapsible timeline.
QString reportSection(int index)
{
    const QString n = QString::number(index);
    return QStringLiteral("## Summary\n"
                          "Saving draft ") +
           n +
           QStringLiteral(" fails with **HTTP 500** after `autosave()` runs; see "
                          "https://example.com/issues/") +
           n +
           QStringLiteral(".\n\n"
                          "**Type:** Bug · **Severity:** High · **AI confidence:** 86%\n\n"
                          "## Steps to reproduce\n"
                          "1. Open the *editor* and type a title\n"
                          "2. Press **Save** twice\n"
                          "   - the spinner keeps _turning_\n"
                          "3. See [the log](https://example.com/log?id=") +
           n +
           QStringLiteral(")\n\n"
                          "> ⚠️ AI uncertainty: the second click may be ignored.\n\n"
                          "## Environment\n"
                          "| | |\n"
                          "|---|---|\n"
                          "| Browser | Chromium 120 \\| headless |\n"
                          "| Screen | 1920×1080 |\n\n"
                          "## Console / network errors\n"
                          "```\n"
                          "00:12.4  console error: TypeError: cannot read 'id' of undefined\n"
                          "    ⌖ selector: #save > button.primary\n"
                          "00:13.0  POST /api/drafts → 500\n"
                          "```\n\n"
                          "<details>\n"
                          "<summary>Input timeline (4 events)</summary>\n\n"
                          "```\n"
                          "00:01.2  click “Save” — Chromium \"Editor\"\n"
                          "00:02.0  typed •••••••• (8 characters, hidden)\n"
                          "```\n"
                          "</details>\n\n");
}

QString reportBody(qsizetype size)
{
    QString body;
    for (int index = 0; body.size() < size; ++index)
        body += reportSection(index);
    body.truncate(size);
    return body;
}

// Text made to defeat a parser that scans ahead from every sign: lines of
// emphasis, links, code spans and autolinks that never close, and lines of
// quotes and lists nested a thousand deep.
QString hostileBody(qsizetype size)
{
    const QString lines[] = {
        QStringLiteral("*a _b ~~c **d __e [f](g `h <i ").repeated(60),
        QStringLiteral("[[[[((((]]]]````![").repeated(100),
        QStringLiteral("> ").repeated(1000) + QStringLiteral("- 1. ").repeated(200) + u'x',
    };
    QString body;
    for (int index = 0; body.size() < size; ++index)
        body += lines[index % 3] + u'\n';
    body.truncate(size);
    return body;
}

void markdownToADF(benchmark::State &state, QString (*make)(qsizetype))
{
    const QString body = make(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(ADFNode::document(MarkdownParser::parse(body)).toJson());
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(state.iterations() * body.size() * 2);
}

void markdownToWiki(benchmark::State &state, QString (*make)(qsizetype))
{
    const QString body = make(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(JiraWikiMarkup::render(MarkdownParser::parse(body)));
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(state.iterations() * body.size() * 2);
}

void reportToADF(benchmark::State &state)
{
    markdownToADF(state, reportBody);
}
void reportToWiki(benchmark::State &state)
{
    markdownToWiki(state, reportBody);
}
void hostileToADF(benchmark::State &state)
{
    markdownToADF(state, hostileBody);
}
void hostileToWiki(benchmark::State &state)
{
    markdownToWiki(state, hostileBody);
}

#define SIZES                                                                                      \
    RangeMultiplier(10)                                                                            \
        ->Range(10'000, 1'000'000)                                                                 \
        ->Unit(benchmark::kMillisecond)                                                            \
        ->Complexity(benchmark::oN)

BENCHMARK(reportToADF)->SIZES;
BENCHMARK(reportToWiki)->SIZES;
BENCHMARK(hostileToADF)->SIZES;
BENCHMARK(hostileToWiki)->SIZES;

} // namespace

BENCHMARK_MAIN();
