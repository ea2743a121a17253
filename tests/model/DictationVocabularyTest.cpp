#include "model/DictationVocabulary.h"

#include <gtest/gtest.h>

using namespace tollix;

TEST(DictationVocabulary, SplitsTrimsAndDropsRepeatedTerms)
{
    const struct
    {
        const char *typed;
        QStringList terms;
    } cases[] = {
        {"Kubernetes, kubectl\nKUBERNETES,,  GraphQL  ", {"Kubernetes", "kubectl", "GraphQL"}},
        {"", {}},
        {" , ,\t,\n ", {}},
        {"\tPostgres\t\nRedis", {"Postgres", "Redis"}},
        {"a b, A B, a  b", {"a b", "a  b"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DictationVocabulary::parseTerms(QString::fromUtf8(c.typed)), c.terms) << c.typed;
}
