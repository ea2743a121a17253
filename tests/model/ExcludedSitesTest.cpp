#include "model/ExcludedSites.h"
#include "model/RecordTestSupport.h"

#include <gtest/gtest.h>

using namespace tollix;

TEST(ExcludedSites, NormalizesWhatUsersTypeToABareHost)
{
    const struct
    {
        const char *typed;
        std::optional<QString> host;
    } cases[] = {
        {"", std::nullopt},
        {" \t\n", std::nullopt},
        {" HTTPS://WWW.Example.COM:8443/path?q=1#top ", "example.com"},
        {"localhost:3000/app", "localhost"},
        {"intranet", std::nullopt},
        {"192.168.1.20:8080", "192.168.1.20"},
        {"[::1]:3000", std::nullopt},
        {"/just/a/path", std::nullopt},
        {"www.www.example.com", "www.example.com"},
        {"www.example", std::nullopt},
        {"www.localhost", "localhost"},
        {"shop.example.com?x=1", "shop.example.com"},
        // The same host spelled with user information or a trailing dot.
        {"https://user:secret@bank.example.com/login", "bank.example.com"},
        {"me@bank.example.com", "bank.example.com"},
        {"https://a@b@bank.example.com:443/", "bank.example.com"},
        {"bank.example.com.", "bank.example.com"},
        {"https://bank.example.com.:443/", "bank.example.com"},
        {"localhost.", "localhost"},
        {"www.", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ExcludedSites::normalizedHost(QString::fromUtf8(c.typed)), c.host) << c.typed;
}

TEST(ExcludedSites, MatchesTheSiteAndItsSubdomainsOnly)
{
    const QStringList excluded{"not a site", "https://www.Bank.example.com/", "mail.test.org",
                               "localhost:8080"};
    const struct
    {
        std::optional<QString> host;
        bool excluded;
    } cases[] = {
        {"bank.example.com", true},
        {"https://login.bank.example.com/x", true},
        {"example.com", false},
        {"otherbank.example.com", false},
        {"test.org", false},
        {"a.mail.test.org", true},
        {"http://localhost:5173/", true},
        {"https://user:pw@bank.example.com./", true},
        {"https://bank.example.com.:8443/", true},
        {"https://evil.com/?next=bank.example.com", false},
        {std::nullopt, false},
        {"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ExcludedSites::matches(c.host, excluded), c.excluded)
            << c.host.value_or("<none>").toStdString();
    EXPECT_FALSE(ExcludedSites::matches(QString("bank.example.com"), {}));
    EXPECT_FALSE(ExcludedSites::matches(QString("bank.example.com"), {"nothing", ""}));
}
