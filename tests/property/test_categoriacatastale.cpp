// The cadastral category in its one form: the ways people, papers and the cadastre write it, the
// last number of each group, and the texts that are no category.

#include "property/core/categoriacatastale.h"

#include <gtest/gtest.h>

TEST(CategoriaCatastale, FormeEdEstremiDeiGruppi)
{
    const struct {
        const char *Testo, *Forma;  // no form: no category
    } casi[] = {
        {"A/10", "A10"}, {"a/10", "A10"}, {"A 10", "A10"}, {" a / 10 ", "A10"}, {"A10", "A10"}, {"A02", "A2"},
        {"C/1", "C1"},   {"A/1", "A1"},   {"A/11", "A11"}, {"B/8", "B8"},       {"C/7", "C7"},  {"D/10", "D10"},
        {"E/9", "E9"},   {"F/7", "F7"},   {"A/12", nullptr}, {"B/9", nullptr},  {"C/8", nullptr}, {"D/11", nullptr},
        {"E/10", nullptr}, {"F/8", nullptr}, {"A/0", nullptr}, {"G/1", nullptr}, {"A//1", nullptr}, {"A/100", nullptr},
        {"AA1", nullptr}, {"VIA", nullptr}, {"", nullptr},
    };
    for (const auto &caso : casi) {
        SCOPED_TRACE(caso.Testo);
        const std::optional<QString> forma = FormaCategoriaCatastale(QString::fromLatin1(caso.Testo));
        ASSERT_EQ(forma.has_value(), caso.Forma != nullptr);
        if (forma)
            EXPECT_EQ(*forma, QString::fromLatin1(caso.Forma));
    }
    // a text that is no category reads as none: "VIA" is no group A
    EXPECT_EQ(CategoriaCatastale(QStringLiteral("via")), QString());
}
