/*
 * Checks the game's number helpers with Qt Test: conversion of integers and doubles to 16 bits
 * with an overflow error, the mixing random source and its reseeds, the rules that turn a draw
 * into a target's number, and drawBelow. Each data-driven slot pairs a _data method that fills the
 * named columns with a test method that fetches one row at a time through QFETCH. Conversions are
 * compared as strings through converted, so a value and an overflow error share one expected
 * column. The random tests drive MixingRandomSource from a FixedTimeOfDay whose seconds the test
 * sets before each ReseedFromClock, so every result follows from the seeds and times chosen here.
 */
#include "game/CheckedInt16.h"
#include "game/RandomSource.h"
#include "game/RuntimeError.h"
#include "game/TargetRules.h"
#include "tests/support/GameFakes.h"

#include <QSet>
#include <QTest>

#include <cmath>
#include <limits>
#include <vector>

using dekamira::Int16;
using dekamira::MixingRandomSource;
using dekamira::NumberRule;
using dekamira::RuntimeError;
using dekamira::test::FixedTimeOfDay;
using dekamira::test::ScriptedRandom;

// Registers NumberRule with Qt's meta-type system so it can be a QTest column type and be read
// back with QFETCH.
Q_DECLARE_METATYPE(NumberRule)

namespace {

// The largest float below 1.0, the highest value a draw in [0, 1) can take; the "at max" rows use
// it.
const float kLargestBelowOne = std::nextafter(1.0F, 0.0F);

const QString kOverflow = QStringLiteral("overflow");

// The result of a conversion: the value, or "overflow" for an overflow error.
template <typename Convert> QString converted(Convert convert)
{
    try {
        return QString::number(convert());
    } catch (const RuntimeError &error) {
        // Any RuntimeError other than overflow is rethrown, so an unexpected error fails the test
        // instead of passing as "overflow".
        if (error.code() != RuntimeError::overflow().code())
            throw;
        return kOverflow;
    }
}

// A number drawn the way the targets draw theirs: reseed with v, then apply
// the rule; a penalty rule never leaves a multiple of 10.
Int16 drawFor(dekamira::RandomSource &random, Int16 reseed, const NumberRule &rule, bool penalty)
{
    random.ReseedWith(reseed);
    Int16 number = 0;
    // The loop always draws at least once; with a penalty each retry takes a further draw without
    // reseeding, until the number is not a multiple of 10.
    do {
        number = dekamira::applyRule(rule, random.NextRandom());
    } while (penalty && number % 10 == 0);
    return number;
}

} // namespace

class TestState : public QObject {
    Q_OBJECT

private slots:
    void toInt16Edges_data();
    void toInt16Edges();
    void roundToInt16Edges_data();
    void roundToInt16Edges();

    void nextRandomStaysBelowOne();
    void reseedWithZeroKeepsEachGameApart();
    void reseedWithZeroTwiceGivesFreshDraws();
    void reseedWithPreviousDrawHasNoShortCycle_data();
    void reseedWithPreviousDrawHasNoShortCycle();
    void scriptedRandomReturnsItsScript();

    void numberRules_data();
    void numberRules();
    void disparicmd1MissIsConstant();
    void drawBelow_data();
    void drawBelow();
};

void TestState::toInt16Edges_data()
{
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QString>("expected");

    QTest::newRow("zero") << qint64(0) << QStringLiteral("0");
    QTest::newRow("largest") << qint64(32767) << QStringLiteral("32767");
    QTest::newRow("one past the largest") << qint64(32768) << kOverflow;
    QTest::newRow("smallest") << qint64(-32768) << QStringLiteral("-32768");
    QTest::newRow("one past the smallest") << qint64(-32769) << kOverflow;
    // These rows check that the value is range-checked and not truncated: 65536 cut to 16 bits is
    // 0, and 4294967300 (2^32 + 4) cut to 32 bits is 4.
    QTest::newRow("wraps to 0 in 16 bits") << qint64(65536) << kOverflow;
    QTest::newRow("wraps to 4 in 32 bits") << qint64(4294967300LL) << kOverflow;
}

void TestState::toInt16Edges()
{
    QFETCH(qint64, value);
    QFETCH(QString, expected);

    QCOMPARE(converted([value] { return dekamira::toInt16(value); }), expected);
}

void TestState::roundToInt16Edges_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");

    // Halves round to the even neighbour: 2.5 gives 2 and 3.5 gives 4, with the same rule for
    // negatives.
    QTest::newRow("2.5 to even 2") << 2.5 << QStringLiteral("2");
    QTest::newRow("3.5 to even 4") << 3.5 << QStringLiteral("4");
    QTest::newRow("-2.5 to even -2") << -2.5 << QStringLiteral("-2");
    QTest::newRow("-3.5 to even -4") << -3.5 << QStringLiteral("-4");
    QTest::newRow("2.4 down") << 2.4 << QStringLiteral("2");
    QTest::newRow("2.6 up") << 2.6 << QStringLiteral("3");
    QTest::newRow("32767.4 rounds into range") << 32767.4 << QStringLiteral("32767");
    // 32767.5 rounds to the even 32768, one past the largest, while -32768.5 rounds to the even
    // -32768, which is still in range.
    QTest::newRow("32767.5 rounds out of range") << 32767.5 << kOverflow;
    QTest::newRow("-32768.5 to even -32768") << -32768.5 << QStringLiteral("-32768");
    QTest::newRow("-32768.6 rounds out of range") << -32768.6 << kOverflow;
    QTest::newRow("1e9") << 1e9 << kOverflow;
    // NaN and both infinities have no integer value and must report overflow.
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << kOverflow;
    QTest::newRow("+inf") << std::numeric_limits<double>::infinity() << kOverflow;
    QTest::newRow("-inf") << -std::numeric_limits<double>::infinity() << kOverflow;
}

void TestState::roundToInt16Edges()
{
    QFETCH(double, value);
    QFETCH(QString, expected);

    QCOMPARE(converted([value] { return dekamira::roundToInt16(value); }), expected);
}

void TestState::nextRandomStaysBelowOne()
{
    FixedTimeOfDay clock;
    MixingRandomSource random(clock, 42);
    // Reseeds of every kind in between, as the game makes them.
    std::vector<int> perTenth(10, 0);
    // 200000 draws, with a reseed by a multiple of 10 from 0 to 390 before every 7th draw and a
    // clock 0.05 s later before every 11th.
    for (int i = 0; i < 200000; ++i) {
        if (i % 7 == 0)
            random.ReseedWith(Int16(i % 40 * 10));
        if (i % 11 == 0) {
            clock.seconds += 0.05;
            random.ReseedFromClock();
        }
        const float r = random.NextRandom();
        QVERIFY2(r >= 0.0F && r < 1.0F, qPrintable(QString::number(double(r), 'g', 10)));
        // r is already checked to be below 1, so floor(10 r) stays within 0..9; r = 0.95 counts in
        // tenth 9.
        ++perTenth[std::size_t(std::floor(10.0 * double(r)))];
    }
    // Uniform: each tenth of the range gets about a tenth of the draws.
    for (int count : perTenth)
        QVERIFY2(count > 19000 && count < 21000, qPrintable(QString::number(count)));
}

void TestState::reseedWithZeroKeepsEachGameApart()
{
    // Two games started at different times of day by the same program: each
    // activation reseeds with 0 before its first draw, after the refreshes
    // have reseeded from the clock.
    FixedTimeOfDay clock;
    MixingRandomSource random(clock, 7);
    QSet<float> firstDraws;
    for (int game = 0; game < 20; ++game) {
        // Each game starts 97.31 s after the one before, counted from 36000 s (10:00).
        clock.seconds = 36000.0 + 97.31 * game;
        random.ReseedFromClock();
        random.ReseedWith(0);
        firstDraws.insert(random.NextRandom());
    }
    // Twenty distinct first draws: no two games begin alike.
    QCOMPARE(firstDraws.size(), 20);

    // Two runs whose generators start alike differ by their clocks alone.
    FixedTimeOfDay morning;
    FixedTimeOfDay evening;
    morning.seconds = 9 * 3600.0 + 0.5;
    evening.seconds = 21 * 3600.0 + 0.5;
    MixingRandomSource first(morning, 99);
    MixingRandomSource second(evening, 99);
    first.ReseedFromClock();
    second.ReseedFromClock();
    first.ReseedWith(0);
    second.ReseedWith(0);
    // Both generators are built with seed 99, so only the twelve hours between their clocks can
    // make these draws differ.
    QVERIFY(first.NextRandom() != second.NextRandom());
}

void TestState::reseedWithZeroTwiceGivesFreshDraws()
{
    // Activation draws four targets in a row, each after a reseed with 0: a
    // reseed that restarted the generator from 0 would give all four the
    // same value.
    FixedTimeOfDay clock;
    MixingRandomSource random(clock, 2024);
    random.ReseedFromClock();
    QSet<float> draws;
    for (int target = 0; target < 4; ++target) {
        random.ReseedWith(0);
        draws.insert(random.NextRandom());
    }
    // Four distinct values show that each reseed with 0 continues from the generator's state.
    QCOMPARE(draws.size(), 4);
}

void TestState::reseedWithPreviousDrawHasNoShortCycle_data()
{
    QTest::addColumn<NumberRule>("rule");
    QTest::addColumn<bool>("penalty");
    QTest::addColumn<int>("possible");

    // possible is how many values the rule can yield; rules with at most 100 must show every one
    // of them in the run.
    QTest::newRow("paricmd2 hit") << dekamira::rules::paricmd2Hit << false << 40;
    QTest::newRow("disparicmd2 miss") << dekamira::rules::disparicmd2Miss << true << 900;
    QTest::newRow("disparicmd move") << dekamira::rules::disparicmdMove << false << 900;
    QTest::newRow("disparicmd1 move") << dekamira::rules::disparicmd1Move << false << 200;
    QTest::newRow("disparicmd2 move") << dekamira::rules::disparicmd2Move << false << 80;
}

void TestState::reseedWithPreviousDrawHasNoShortCycle()
{
    QFETCH(NumberRule, rule);
    QFETCH(bool, penalty);
    QFETCH(int, possible);

    // The same button drawn again and again with nothing in between, each
    // draw reseeded with the number drawn before, as the game keeps it.
    FixedTimeOfDay clock;
    MixingRandomSource random(clock, 5);
    constexpr int kSteps = 1000;
    std::vector<Int16> numbers;
    // kept starts at 0, so the first draw is reseeded with 0 and each later one with the number
    // before it.
    Int16 kept = 0;
    for (int step = 0; step < kSteps; ++step) {
        kept = drawFor(random, kept, rule, penalty);
        numbers.push_back(kept);
    }

    // For n = 900 the expected count is 900(1 - e^(-1.11)), about 604, well above 450; for n = 40
    // it is about 40, so every value appears.
    const QSet<Int16> distinct(numbers.begin(), numbers.end());
    // 1000 uniform draws from n values leave about n(1 - e^(-1000/n))
    // distinct; half of n is far below that for every rule here.
    QVERIFY2(distinct.size() >= possible / 2, qPrintable(QString::number(distinct.size())));
    if (possible <= 100)
        QCOMPARE(distinct.size(), possible);

    // The second half of the run repeats with no period below 400.
    constexpr int kFrom = kSteps / 2;
    // A cycle of length p in the second half would make every numbers[i] equal numbers[i + p]; at
    // p = 399 that is 101 comparisons, for i from 500 to 600.
    for (int period = 1; period < 400; ++period) {
        bool repeats = true;
        // The scan stops at the first mismatch, which already rules the period out.
        for (int i = kFrom; i + period < kSteps && repeats; ++i)
            repeats = numbers[std::size_t(i)] == numbers[std::size_t(i + period)];
        QVERIFY2(!repeats, qPrintable(QStringLiteral("period %1").arg(period)));
    }
}

void TestState::scriptedRandomReturnsItsScript()
{
    ScriptedRandom random;
    // Three scripted values, the last being the highest a draw can take.
    random.script = {0.25F, 0.0F, kLargestBelowOne};
    random.ReseedFromClock();
    QCOMPARE(random.NextRandom(), 0.25F);
    random.ReseedWith(-7);
    QCOMPARE(random.NextRandom(), 0.0F);
    QCOMPARE(random.NextRandom(), kLargestBelowOne);
    // Once the script is used up, NextRandom still returns a value in [0, 1).
    const float fallback = random.NextRandom();
    QVERIFY(fallback >= 0.0F && fallback < 1.0F);
    // Every call is logged in order, reseeds with their argument, so the test checks both the
    // values and the sequence of calls.
    QCOMPARE(random.calls, QStringList({QStringLiteral("clock"), QStringLiteral("next"),
                                        QStringLiteral("seed -7"), QStringLiteral("next"),
                                        QStringLiteral("next"), QStringLiteral("next")}));
}

void TestState::numberRules_data()
{
    namespace rules = dekamira::rules;
    QTest::addColumn<NumberRule>("rule");
    QTest::addColumn<float>("r");
    QTest::addColumn<int>("expected");

    // Each case gives the rule's expected number at r = 0, r = 0.5 and the largest r below 1.
    struct Case {
        const char *name;
        NumberRule rule;
        int atZero;
        int atHalf;
        int atMax;
    };
    const Case cases[] = {
        // Activation.
        {"disparicmdFirst", rules::disparicmdFirst, 11, 511, 1001},
        {"disparicmd1First", rules::disparicmd1First, 17, 517, 1007},
        {"disparicmd2First", rules::disparicmd2First, 15, 515, 1005},
        {"paricmdFirst", rules::paricmdFirst, 10, 510, 1000},
        {"paricmd1First", rules::paricmd1First, 10, 760, 1500},
        {"paricmd2First", rules::paricmd2First, 10, 7510, 15000},
        // Hits.
        {"paricmdHit", rules::paricmdHit, 10, 4510, 9000},
        {"paricmd1Hit", rules::paricmd1Hit, 20, 520, 1010},
        {"paricmd2Hit", rules::paricmd2Hit, 10, 210, 400},
        // Misses, before a multiple of 10 is drawn again.
        {"disparicmdMiss", rules::disparicmdMiss, 2, 52, 101},
        {"disparicmd2Miss", rules::disparicmd2Miss, 3, 503, 1002},
        // Movement.
        {"disparicmdMove", rules::disparicmdMove, 16, 4516, 9006},
        {"disparicmd1Move", rules::disparicmd1Move, 18, 1018, 2008},
        {"disparicmd2Move", rules::disparicmd2Move, 13, 413, 803},
    };
    for (const Case &c : cases) {
        // Each case expands into three rows, named after the rule and the r it uses.
        QTest::addRow("%s at 0", c.name) << c.rule << 0.0F << c.atZero;
        QTest::addRow("%s at 0.5", c.name) << c.rule << 0.5F << c.atHalf;
        QTest::addRow("%s at max", c.name) << c.rule << kLargestBelowOne << c.atMax;
    }
}

void TestState::numberRules()
{
    QFETCH(NumberRule, rule);
    QFETCH(float, r);
    QFETCH(int, expected);

    // The rule's Int16 result is cast to int to match the type of the expected column.
    QCOMPARE(int(dekamira::applyRule(rule, r)), expected);
}

void TestState::disparicmd1MissIsConstant()
{
    // A miss on disparicmd1 uses a fixed number rather than a rule applied to a draw.
    QCOMPARE(int(dekamira::rules::kDisparicmd1Miss), 4001);
}

void TestState::drawBelow_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<float>("r");
    QTest::addColumn<int>("expected");

    // drawBelow yields 0 to n - 1: r = 0 gives 0, r = 0.5 gives n/2 (3 for 6, 225 for 450), and
    // the largest r gives n - 1.
    QTest::newRow("move number at 0") << 6 << 0.0F << 0;
    QTest::newRow("move number at 0.5") << 6 << 0.5F << 3;
    QTest::newRow("move number at max") << 6 << kLargestBelowOne << 5;
    QTest::newRow("R(30) at max") << 30 << kLargestBelowOne << 29;
    QTest::newRow("R(450) at 0.5") << 450 << 0.5F << 225;
    QTest::newRow("R(1000) at max") << 1000 << kLargestBelowOne << 999;
    QTest::newRow("R(1100) at max") << 1100 << kLargestBelowOne << 1099;
    QTest::newRow("R(1100) at 0") << 1100 << 0.0F << 0;
}

void TestState::drawBelow()
{
    QFETCH(int, n);
    QFETCH(float, r);
    QFETCH(int, expected);

    QCOMPARE(dekamira::drawBelow(n, r), expected);
}

// The test class is declared in this file, so its moc output is included here, and
// QTEST_GUILESS_MAIN supplies a main with no GUI application.
QTEST_GUILESS_MAIN(TestState)
#include "test_state.moc"
