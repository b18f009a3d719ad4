#include "platform/PassoEixo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace dorvan {
namespace {

// Counts tick at whole numbers, never 1.8 or 3.5; values of tens of millions at
// round steps such as 10 000 000; an empty or broken range gives no step.
TEST(PassoEixo, StepsAreRoundAndWholeForCounts) {
    const struct {
        double minimo, maximo;
        int intervalos;
        bool inteiros;
        double passo;
        int decimais;
    } casos[] = {
        {0, 7, 4, true, 2, 0},          // 1.75 a step: 2
        {0, 3, 6, true, 1, 0},          // 0.5 a step, but counts are whole
        {0, 2, 10, true, 1, 0},         // 0.2 a step, but counts are whole
        {0, 15, 3, true, 5, 0},
        {0, 4e7, 4, false, 1e7, 0},     // tens of millions
        {0, 4.05e7, 4, false, 2e7, 0},
        {0, 1, 4, false, 0.5, 1},       // 0.25 a step: 0.5
        {0, 0.1, 4, false, 0.05, 2},
        {-30, 30, 6, false, 10, 0},
        {5, 5, 4, false, 0, 0},         // empty
        {0, std::numeric_limits<double>::infinity(), 4, false, 0, 0},
        {0, std::nan(""), 4, true, 0, 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::to_string(c.minimo) + " to " + std::to_string(c.maximo) + " in " +
                     std::to_string(c.intervalos) + (c.inteiros ? ", whole" : ""));
        const double passo = PassoDoEixo(c.minimo, c.maximo, c.intervalos, c.inteiros);
        EXPECT_DOUBLE_EQ(passo, c.passo);
        if (passo > 0) {
            EXPECT_EQ(DecimaisDoPasso(passo), c.decimais);
        }
    }
}

} // namespace
} // namespace dorvan
