// A RELDP document of the XML import: read person by person, each part checked against the
// structure schema, normalised and checked against the content schema, then its values converted
// as the import stores them.
#include "FuzzInput.h"
#include "import/Conversions.h"
#include "import/ImportErrors.h"
#include "import/ReldpReader.h"
#include "platform/ResourceLibrary.h"

#include <cstdlib>
#include <libxml/parser.h>

using namespace orvina;

namespace {

const ReldpSchemas& schemas()
{
    static const ReldpSchemas* loaded = [] {
        xmlInitParser();
        if (ResourceLibrary::instance().load(QStringLiteral(ORVINA_FUZZ_XSD_BUNDLE),
                                             QStringLiteral(ORVINA_FUZZ_XSD_VERSION)) !=
            ResourceLibrary::LoadResult::Ok)
            abort();
        return new ReldpSchemas();
    }();
    return *loaded;
}

void convertDates(xmlNodePtr node)
{
    for (xmlAttrPtr a = node ? node->properties : nullptr; a; a = a->next) {
        try {
            (void)conv::isoDate(attribute(node, reinterpret_cast<const char*>(a->name)));
        } catch (const conv::ConversionError&) {
        }
    }
}

// The values of one person as the import reads them; a value that does not convert fails the
// import with its message, as the import does.
bool readPerson(xmlNodePtr reldp)
{
    xmlNodePtr client = child(reldp, "client");
    convertDates(reldp);
    convertDates(child(client, "birth"));
    convertDates(child(reldp, "comp"));
    try {
        (void)conv::wholeNumberOrZero(attribute(child(client, "adr"), "pnu"));
        xmlNodePtr items = child(reldp, "items");
        for (xmlNodePtr c = items ? items->children : nullptr; c; c = c->next)
            if (c->type == XML_ELEMENT_NODE)
                for (const char* name : {"din", "inc", "dex", "dar"})
                    (void)conv::wholeNumberOrZero(attribute(c, name));
    } catch (const conv::ConversionError&) {
        return false;
    }
    (void)conv::splitStreet(attribute(child(client, "adr"), "str"));
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const ReldpSchemas& checked = schemas();
    const QString path = fuzz::writeInputFile(data, size, ".xml");
    for (const ReldpSchemas* with : {&checked, static_cast<const ReldpSchemas*>(nullptr)}) {
        try {
            ReldpReader(path, with).read(readPerson);
        } catch (const ImportFailure&) {
        }
    }
    return 0;
}
