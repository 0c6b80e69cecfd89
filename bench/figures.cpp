/*
 * Measures work by steady-clock wall time and by getrusage processor time, reads resident memory
 * from /proc/self, and collects samples per label into a table printed as medians. Figures::add
 * appends to the figure first added under a label, and print looks each figure's `against` label
 * up through median to give a ratio. A ratio shows only once the reference figure has samples and
 * a median above zero.
 */
#include "bench/figures.h"

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>

namespace bench {
namespace {

// Puts a comma before each digit that has a multiple of three digits after it: 1234567 gives
// 1,234,567.
std::string withSeparators(int64_t n)
{
    std::string digits = std::to_string(n), out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i && (digits.size() - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    return out;
}

// Seconds pick their scale by size: 2.5 prints as 2.500 s, 0.0042 as 4.20 ms, 0.0000031 as 3.1 us.
std::string formatted(double value, Unit unit)
{
    char text[64];
    if (unit == Unit::BytesPerContact)
        std::snprintf(text, sizeof text, "%.1f B/contact", value);
    else if (unit == Unit::Count)
        std::snprintf(text, sizeof text, "%.0f", value);
    else if (value >= 1)
        std::snprintf(text, sizeof text, "%.3f s", value);
    else if (value >= 1e-3)
        std::snprintf(text, sizeof text, "%.2f ms", value * 1e3);
    else
        std::snprintf(text, sizeof text, "%.1f us", value * 1e6);
    return text;
}

} // namespace

double seconds(const std::function<void()> &work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

Spent spent(const std::function<void()> &work, bool inChildren)
{
    // User plus system time. With inChildren, RUSAGE_CHILDREN counts only children already waited
    // for, so the difference covers those reaped during `work`.
    auto processor = [&] {
        rusage usage{};
        getrusage(inChildren ? RUSAGE_CHILDREN : RUSAGE_SELF, &usage);
        auto of = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
        return of(usage.ru_utime) + of(usage.ru_stime);
    };
    const double before = processor();
    Spent s;
    s.wall = seconds(work);
    s.processor = processor() - before;
    return s;
}

int64_t residentBytes()
{
    malloc_trim(0);
    std::ifstream statm("/proc/self/statm");
    int64_t size = 0, resident = 0;
    // statm's second field is the resident size in pages, hence the multiply by the page size.
    statm >> size >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

bool resetPeakResident()
{
    std::ofstream clear("/proc/self/clear_refs");
    // Writing 5 to clear_refs resets the VmHWM peak that peakResidentBytes reads. A failed open or
    // write leaves the stream bad, which the return reports.
    clear << "5";
    clear.flush();
    return bool(clear);
}

int64_t peakResidentBytes()
{
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word)
        if (word == "VmHWM:") {
            int64_t kib = 0;
            status >> kib;
            return kib * 1024;
        }
    // 0 when no VmHWM line is found.
    return 0;
}

void Figures::add(const std::string &label, Unit unit, double sample, const std::string &against)
{
    auto it = std::find_if(figures_.begin(), figures_.end(), [&](const Figure &f) { return f.label == label; });
    // A label's unit and `against` come from its first add; later adds with the same label only
    // append a sample.
    if (it == figures_.end())
        it = figures_.insert(figures_.end(), Figure{label, unit, against, {}});
    it->samples.push_back(sample);
}

std::optional<double> Figures::median(const std::string &label) const
{
    auto it = std::find_if(figures_.begin(), figures_.end(), [&](const Figure &f) { return f.label == label; });
    if (it == figures_.end() || it->samples.empty())
        return std::nullopt;
    std::vector<double> sorted = it->samples;
    std::sort(sorted.begin(), sorted.end());
    const size_t mid = sorted.size() / 2;
    // An even count averages the two middle samples: 1, 3, 5, 9 gives 4.
    return sorted.size() % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
}

void Figures::printHeading(std::FILE *out)
{
    std::fprintf(out, "%10s  %-58s %16s  %s\n", "contacts", "figure", "median", "ratio");
}

void Figures::print(std::FILE *out) const
{
    for (const Figure &f : figures_) {
        std::string ratio;
        const auto reference = f.against.empty() ? std::nullopt : median(f.against);
        if (reference && *reference > 0) {
            char text[96];
            // Every stored figure has at least one sample, because add pushes one each time, so
            // median(f.label) always has a value here.
            std::snprintf(text, sizeof text, "%.2fx %s", *median(f.label) / *reference, f.against.c_str());
            ratio = text;
        }
        std::fprintf(out, "%10s  %-58s %16s  %s\n", withSeparators(contacts_).c_str(), f.label.c_str(),
                     formatted(*median(f.label), f.unit).c_str(), ratio.c_str());
    }
    std::fflush(out);
}

} // namespace bench
