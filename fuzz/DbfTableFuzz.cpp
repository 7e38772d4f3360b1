// A payroll program's dBASE table: header, field list, language driver, records, and the
// conversions the import applies to the values.
#include "FuzzInput.h"
#include "import/Conversions.h"
#include "import/DbfTable.h"

using namespace orvina;

namespace {

// Enough records to reach every kind of row; a hostile header may claim millions.
constexpr int kMaxRecords = 64;

// The import refuses a record whose value does not convert; the reader goes on with the next one.
void convert(const QString& value, char type)
{
    try {
        (void)conv::date(value, type == 'D');
    } catch (const conv::ConversionError&) {
    }
    try {
        (void)conv::wholeNumber(value);
        (void)conv::decimalNumber(value);
        (void)conv::personalNumber(value);
        (void)conv::employmentRelation(value, value);
    } catch (const conv::ConversionError&) {
    }
    (void)conv::splitStreet(value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = fuzz::writeInputFile(data, size, ".dbf");
    try {
        DbfTable table(path);
        const int records = std::min(table.recordCount(), kMaxRecords);
        for (int record = 0; record < records; ++record) {
            (void)table.isDeleted(record);
            for (int field = 0; field < table.fieldCount(); ++field)
                convert(table.text(record, field), table.fieldType(field));
        }
    } catch (const DbfError&) {
    }
    return 0;
}
