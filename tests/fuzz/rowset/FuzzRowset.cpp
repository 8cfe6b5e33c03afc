// Any bytes as a query answer: tokenise them, load them as a table, and write what loaded. A table
// that loads must write and load again to the same stream. A crash, a sanitizer report, a hang or
// a broken round trip is a finding.
#include "base/Errors.h"
#include "base/MemoryTable.h"
#include "base/RowsetXmlReader.h"
#include "base/RowsetXmlWriter.h"
#include "base/XmlTokenizer.h"

#include <cstddef>
#include <cstdint>

namespace {
// Walks every element and decodes every attribute, as a reader of any other layout would.
void tokenize(const QByteArray& bytes)
{
    try {
        XmlTokenizer xml(bytes);
        while (xml.next() != XmlTokenizer::Token::EndDocument) {
            for (const XmlTokenizer::Attribute& attribute : xml.attributes())
                xml.text(attribute);
        }
    } catch (const FieldpostError&) {
    }
}

MemoryTable loaded(const QByteArray& bytes)
{
    return RowsetXmlReader::read(bytes);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    tokenize(bytes);
    QByteArray written;
    try {
        written = RowsetXmlWriter::write(loaded(bytes));
    } catch (const FieldpostError&) {
        return 0;
    }
    // what the writer wrote, the reader must take, and writing it again changes nothing
    try {
        if (RowsetXmlWriter::write(loaded(written)) != written)
            __builtin_trap();
    } catch (const FieldpostError&) {
        __builtin_trap();
    }
    return 0;
}
