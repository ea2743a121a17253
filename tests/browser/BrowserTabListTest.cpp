#include "browser/BrowserTabList.h"
#include "support/FakeHttpServer.h"
#include "support/QtTextPrinting.h"

#include <QCoro/QCoroTask>
#include <QTcpServer>

#include <gtest/gtest.h>

using namespace tollix;
using namespace tollix::test;

namespace {

QList<std::pair<QString, QString>> pairs(const QList<BrowserTab> &tabs)
{
    QList<std::pair<QString, QString>> result;
    for (const BrowserTab &tab : tabs)
        result.append({tab.title, tab.url});
    return result;
}

} // namespace

TEST(BrowserTabList, ListsThePagesOfAListing)
{
    using Pairs = QList<std::pair<QString, QString>>;
    const struct
    {
        const char *listing;
        Pairs tabs;
    } cases[] = {
        {R"([{"type":"page","title":"Shop","url":"https://shop.test/"},
             {"type":"service_worker","title":"W","url":"https://shop.test/sw.js"},
             {"type":"page","url":"https://docs.test/"},
             {"type":"page","title":7,"url":"https://x.test/"},
             {"type":"page","title":"No URL"},
             {"type":"Page","title":"P","url":"https://p.test/"},
             {"title":"Untyped","url":"https://u.test/"}])",
         {{"Shop", "https://shop.test/"},
          {"https://docs.test/", "https://docs.test/"},
          {"https://x.test/", "https://x.test/"}}},
        {"[]", {}},
        {R"({"type":"page","title":"Shop","url":"https://shop.test/"})", {}},
        {R"([{"type":"page","title":"Shop","url":"https://shop.test/"}, "text"])", {}},
        {"not json", {}},
        {"", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(pairs(BrowserTabList::parse(c.listing)), c.tabs) << c.listing;
}

TEST(BrowserTabList, ReadsTheEndpointWhateverItsStatus)
{
    FakeHttpServer endpoint;
    endpoint.route(
        "GET", "/json/list",
        FakeResponse::json(404, R"([{"type":"page","title":"A","url":"https://a.test/"}])"));
    const QList<BrowserTab> tabs = QCoro::waitFor(BrowserTabList::fetch(endpoint.baseUrl().port()));
    EXPECT_EQ(pairs(tabs), (QList<std::pair<QString, QString>>{{"A", "https://a.test/"}}));
}

TEST(BrowserTabList, NoBrowserMeansNoTabs)
{
    QTcpServer unused;
    ASSERT_TRUE(unused.listen(QHostAddress::LocalHost));
    const quint16 port = unused.serverPort();
    unused.close();
    EXPECT_TRUE(QCoro::waitFor(BrowserTabList::fetch(port)).isEmpty());
}
