#pragma once
// Timing, memory readings and the table of medians the benchmark prints.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace bench {

// Wall-clock seconds that `work` takes.
double seconds(const std::function<void()> &work);
// The wall-clock seconds and the processor seconds (user and system) that
// `work` takes: this process's own, or with `inChildren` those of the
// processes it started and waited for meanwhile.
struct Spent {
    double wall = 0, processor = 0;
};
Spent spent(const std::function<void()> &work, bool inChildren = false);

// The process's resident memory in bytes, after handing freed heap memory
// back to the system so that what earlier steps freed does not hide growth.
int64_t residentBytes();
// Starts a new peak of resident memory; false where the system does not allow it.
bool resetPeakResident();
int64_t peakResidentBytes();

enum class Unit { Seconds, BytesPerContact, Count };

// The samples of one size, one figure per line, printed as medians in the
// order the figures were first added.
class Figures {
public:
    explicit Figures(int64_t contacts) : contacts_(contacts) {}
    // `against`: the label of the figure this one is given as a ratio of.
    void add(const std::string &label, Unit unit, double sample, const std::string &against = {});
    std::optional<double> median(const std::string &label) const;
    void print(std::FILE *out) const;
    static void printHeading(std::FILE *out);

private:
    struct Figure {
        std::string label;
        Unit unit;
        std::string against;
        std::vector<double> samples;
    };
    int64_t contacts_;
    std::vector<Figure> figures_;
};

} // namespace bench
