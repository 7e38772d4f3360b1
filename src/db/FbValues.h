#pragma once
// Values between QVariants and Firebird's messages (not for use outside src/db): the input message
// built from the parameters' values and the values of a fetched row, blobs included.
#include "db/FbApi.h"

#include <QVariant>
#include <vector>

namespace orvina::db::fb {

// One field of a message as its metadata describes it.
struct FieldInfo {
    unsigned type = 0; // without the bit that allows NULL
    int subType = 0;
    int scale = 0;
    unsigned charset = 0;
    unsigned length = 0;
    unsigned offset = 0;
    unsigned nullOffset = 0;
};

std::vector<FieldInfo> describe(Firebird::IMessageMetadata* meta);

// A message: its metadata, the description of its fields and a buffer of its length.
class Message {
public:
    // Owns the metadata from now on, also when describing it fails.
    void take(Firebird::IMessageMetadata* meta);
    void reset();
    Firebird::IMessageMetadata* meta() const { return m_meta.get(); }
    unsigned char* data() { return m_buffer.data(); }
    const unsigned char* data() const { return m_buffer.data(); }
    const std::vector<FieldInfo>& fields() const { return m_fields; }

private:
    Owned<Firebird::IMessageMetadata> m_meta;
    std::vector<unsigned char> m_buffer;
    std::vector<FieldInfo> m_fields;
};

// Builds the input message for the values, one for each parameter that the statement declares:
// a value keeps its own type and Firebird converts it to the declared one. Blobs are written in
// the transaction.
void bindInput(Message& input, Firebird::IMessageMetadata* declared, const std::vector<QVariant>& values,
               Transaction& transaction);

// The values of the fetched row; blobs are read in the transaction.
QVariantList decodeRow(const Message& output, Transaction& transaction, const QStringList& columns);

} // namespace orvina::db::fb
