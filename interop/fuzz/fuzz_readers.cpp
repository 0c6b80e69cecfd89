// libFuzzer target: arbitrary bytes as a vCard file and as a CSV file.

#include "interop/csv.h"
#include "interop/vcard.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(data, qsizetype(size));
    interop::readVCards(bytes);
    const interop::CsvTable table = interop::readCsvTable(bytes);
    interop::applyMapping(table, interop::guessMapping(table.header));
    return 0;
}
