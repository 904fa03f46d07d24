// The server's traffic report as the generator reads it, and the memory curve's slope.

#include <gtest/gtest.h>

#include "tools/load_generator/ServerReport.h"

namespace LoadGenerator {
namespace {

TEST(ServerReportTest, ReportLinesReadBackAndTheSummaryTotalsThemAndKeepsTheLastRecordCounts) {
    Net::Share::Dataflow flow;
    flow.sendNumber = 3, flow.sendCount = 120, flow.receiveNumber = 2, flow.receiveCount = 80;
    flow.resolveNumber = 7, flow.sendLoopNum = 900, flow.revdLoopNum = 1800;
    flow.outflowTotal = 5'000'000'000, flow.inflowTotal = 80;
    Net::Share::Dataflow read;
    ASSERT_TRUE(ParseTrafficLine(FormatTrafficLine(flow), read));
    EXPECT_EQ(FormatTrafficLine(read), FormatTrafficLine(flow));
    // The whole line has to match: trailing text and a line with missing fields are both refused.
    EXPECT_FALSE(ParseTrafficLine(FormatTrafficLine(flow) + " extra", read));
    EXPECT_FALSE(ParseTrafficLine("traffic sent=1", read));

    Net::Share::Dataflow quiet;
    // Only the running totals are set, so this report stands for an interval without traffic.
    quiet.outflowTotal = flow.outflowTotal, quiet.inflowTotal = flow.inflowTotal;
    const std::string text =
        FormatTrafficLine(flow) + "\n==1==ERROR: AddressSanitizer: heap-use-after-free\n" +
        FormatTrafficLine(flow) + "\n" + FormatRecordsLine({3, 2, 3, 2, 0, 900, 60}) + "\n" +
        FormatTrafficLine(quiet) + "\n" + FormatRecordsLine({0, 0, 0, 0, 4, 800, 0}) + "\n" +
        FormatTrafficLine(quiet) + "\n";
    const TrafficSummary summary = SummariseReport(text);
    EXPECT_EQ(summary.reports, 4u);
    // Resolved counts add up over the reports, 7 + 7 from the two busy ones, whereas the outflow
    // total is already cumulative and must not be summed.
    EXPECT_EQ(summary.resolved, 14);
    EXPECT_EQ(summary.outflowTotal, 5'000'000'000);
    // The records line between the two closing quiet reports does not break their run.
    EXPECT_EQ(summary.quietTail, 2u);
    ASSERT_EQ(summary.otherLines.size(), 1u);
    EXPECT_EQ(FormatRecordsLine(summary.records),
              "records clients=0 players=0 users=0 scene=0 operations=4 heap=800 held=0");
    // Operations and heap are still 4 and 800 here, so neither counts against AllFreed.
    EXPECT_TRUE(summary.records.AllFreed());
    RecordCounts counts;
    EXPECT_FALSE(ParseRecordsLine("records clients=1 players=0", counts));
}

TEST(ServerReportTest, TheSlopeIsTakenAfterTheWarmUpOnly) {
    MemoryCurve curve;
    curve.Add(0, 1000);
    curve.Add(30, 50000);  // warm-up
    for (int minute = 1; minute <= 5; ++minute) curve.Add(60.0 * minute, 60000 + 120 * minute);
    // The samples from 60 to 300 seconds rise from 60120 to 60600, which is 480 over four minutes
    // and so 120 a minute; the two earlier samples would distort the slope.
    EXPECT_NEAR(curve.SlopeKiBPerMinute(60), 120.0, 1e-6);
    // The bound is inclusive: the sample taken at exactly 60 seconds counts.
    EXPECT_EQ(curve.FirstAfter(60), 60120);
    EXPECT_EQ(curve.Peak(), 60600);
    EXPECT_EQ(MemoryCurve().SlopeKiBPerMinute(0), 0.0);
}

}  // namespace
}  // namespace LoadGenerator
