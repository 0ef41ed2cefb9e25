// Google Benchmark cases for the pieces a data row goes through: the field scanners, the
// number printing (each shortcut beside the exact path it stands in for) and RepairDataRow.

#include <benchmark/benchmark.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/data_row_repair.h"
#include "engine/strops.h"
#include "number/printing.h"
#include "number/reading.h"
#include "number/scanning.h"
#include "reference_repair.h"

namespace {

// Both lists hold eight entries but are not the same numbers: kValues has 2008972.87 and 0 where
// this one has 7.5 and 8112.565. Times per item therefore compare strictly only between cases that
// loop over the same list.
const std::vector<std::string> kNumbers = {"0000012.500", "-41.2150", "236.50318", "0.000049440",
                                           "2089.0568",   "7.5",      "-9.363",    "8112.565"};
// The extended values of these texts, as Lead holds them.
const std::vector<tolvex::Extended> kValues = [] {
    std::vector<tolvex::Extended> values;
    for (const char* text :
         {"12.5", "-41.215", "236.50318", "0.00004944", "2089.0568", "2008972.87", "0", "-9.363"}) {
        // Read by the exact path, so the inputs of the printing cases do not depend on the
        // shortcut in ConvertReal.
        values.push_back(tolvex::ConvertRealExact(text));
    }
    return values;
}();
// Eleven numbers, then two flags. The loops that count to 11 below rely on this, so a changed row
// must keep eleven numbers in front or change those bounds too.
const std::string kRow =
    "0000001.250, 60.8718, 1264.72765, 1132.45003, 681.2941, 2836.3640, 7154.65219, "
    "7416.71222, -44.4106, 867.432, 610.590, F, F";

void BM_ConvertReal(benchmark::State& state) {
    for (auto _ : state) {
        for (const std::string& text : kNumbers) {
            benchmark::DoNotOptimize(tolvex::ConvertReal(text));
        }
    }
    // One pass converts the whole list, so items are passes times eight and the reported rate is
    // per number, not per pass.
    state.SetItemsProcessed(state.iterations() * static_cast<long>(kNumbers.size()));
}
// Registration happens during static initialization, but the body runs only from main, when the
// constants above are already built.
BENCHMARK(BM_ConvertReal);

void BM_ConvertRealExact(benchmark::State& state) {
    for (auto _ : state) {
        for (const std::string& text : kNumbers) {
            benchmark::DoNotOptimize(tolvex::ConvertRealExact(text));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(kNumbers.size()));
}
BENCHMARK(BM_ConvertRealExact);

void BM_CutRealAcrossARow(benchmark::State& state) {
    for (auto _ : state) {
        // Each pass needs a new view of the row, because the calls share `rest` and move it on
        // from field to field. kRow itself stays unchanged.
        std::string_view rest = kRow;
        for (int i = 0; i < 11; ++i) {
            benchmark::DoNotOptimize(tolvex::CutReal(rest));
        }
    }
    state.SetItemsProcessed(state.iterations() * 11);
}
BENCHMARK(BM_CutRealAcrossARow);

void BM_ScanRealAcrossARow(benchmark::State& state) {
    for (auto _ : state) {
        std::string_view rest = kRow;
        for (int i = 0; i < 11; ++i) {
            benchmark::DoNotOptimize(tolvex::ScanReal(rest));
        }
    }
    state.SetItemsProcessed(state.iterations() * 11);
}
BENCHMARK(BM_ScanRealAcrossARow);

void BM_CutToken(benchmark::State& state) {
    for (auto _ : state) {
        std::string_view rest = kRow;
        while (!rest.empty()) {
            benchmark::DoNotOptimize(tolvex::CutToken(rest));
            // The token may have ended the row, and remove_prefix on an empty view is undefined.
            // Otherwise one character, the separator, is dropped, which also keeps the loop moving
            // when a token is empty.
            if (!rest.empty()) {
                rest.remove_prefix(1);
            }
        }
    }
}
BENCHMARK(BM_CutToken);

// The printing function is a template argument, so each instantiation calls it directly and no
// run-time function pointer adds to the figures.
template <void (*Append)(std::string&, const tolvex::Extended&, int, int)>
void BM_Append(benchmark::State& state) {
    std::string out;
    for (auto _ : state) {
        // Clearing normally keeps the string's capacity, so passes after the first time the
        // printing and not the allocation.
        out.clear();
        for (const tolvex::Extended& value : kValues) {
            Append(out, value, 4, 4);
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(kValues.size()));
}
// Without Name the report would show the template spelling as the case's name.
BENCHMARK(BM_Append<tolvex::AppendFixed>)->Name("BM_AppendFixed");
BENCHMARK(BM_Append<tolvex::AppendFixedExact>)->Name("BM_AppendFixedExact");

void BM_AppendFixedDouble(benchmark::State& state) {
    std::vector<double> doubles;
    // Rounding to double is done before the timed loop, so only the printing of doubles is
    // measured.
    for (const tolvex::Extended& value : kValues) {
        double stored = 0;
        tolvex::RoundToDouble(value, stored);
        doubles.push_back(stored);
    }
    std::string out;
    for (auto _ : state) {
        out.clear();
        for (double value : doubles) {
            tolvex::AppendFixedDouble(out, value, 4, 4);
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(kValues.size()));
}
BENCHMARK(BM_AppendFixedDouble);

// The numbers above printed straight from their digits, as a data row prints its fields.
void BM_PrintDecimalWith(benchmark::State& state) {
    std::vector<tolvex::ScannedReal> numbers;
    for (const std::string& text : kNumbers) {
        // ScanReal advances the view it is given, so it gets a local one. Scanning stays outside
        // the timed loop.
        std::string_view rest = text;
        numbers.push_back(tolvex::ScanReal(rest));
    }
    char buffer[tolvex::kFixedRoom + 8];
    for (auto _ : state) {
        for (const tolvex::ScannedReal& number : numbers) {
            benchmark::DoNotOptimize(tolvex::PrintDecimalWith<4>(
                buffer, number.digits, number.decimals, number.negative, 4));
        }
        // Makes the writes to `buffer` count as observed, since nothing here reads the printed
        // characters back.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(numbers.size()));
}
BENCHMARK(BM_PrintDecimalWith);

void BM_AppendInteger(benchmark::State& state) {
    std::string out;
    for (auto _ : state) {
        out.clear();
        tolvex::AppendInteger(out, 123456, 0, 0);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_AppendInteger);

void BM_RepairDataRow(benchmark::State& state) {
    // One lead serves all passes, while BM_ReadThenPrintDataRow hands over a fresh Extended each
    // time.
    tolvex::Extended lead;
    std::string out;
    for (auto _ : state) {
        out.clear();
        tolvex::AppendRepairedDataRow(out, kRow, lead);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations());
    // Counts the bytes of the input row, without a line end, not the bytes printed.
    state.SetBytesProcessed(state.iterations() * static_cast<long>(kRow.size()));
}
BENCHMARK(BM_RepairDataRow);

// The reference the repair stands in for: every value read, then printed.
void BM_ReadThenPrintDataRow(benchmark::State& state) {
    std::string out;
    for (auto _ : state) {
        out.clear();
        tolvex::AppendDataRow(out, tolvex::ReadDataRow(kRow, tolvex::Extended{}));
        benchmark::DoNotOptimize(out.data());
    }
    // Same row and same counters as BM_RepairDataRow, so the two rates can be compared directly.
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<long>(kRow.size()));
}
BENCHMARK(BM_ReadThenPrintDataRow);

}  // namespace

BENCHMARK_MAIN();
