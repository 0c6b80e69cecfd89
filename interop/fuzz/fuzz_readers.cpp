// libFuzzer target: arbitrary bytes as a vCard file, as a kept card a
// search reads and as a CSV file.

#include "interop/book_io.h"
#include "interop/csv.h"
#include "interop/vcard.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(data, qsizetype(size));
    interop::readVCards(bytes);
    interop::eachSearchedValue(bytes, [](std::string_view, bool) {});
    try {
        const interop::CsvTable table = interop::readCsvTable(bytes);
        interop::applyMapping(table, interop::guessMapping(table.header));
    } catch (const interop::FileError &) { // a quote never closed: refused, as it should be
    }
    return 0;
}
