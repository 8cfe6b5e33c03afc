// Any bytes as an order file: load them, then make the lookups an import makes and a few the
// bytes choose themselves. A crash, a sanitizer report or a hang is a finding.
#include "base/AnsiText.h"
#include "base/Errors.h"
#include "import/hl7/THL7.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

namespace {
QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

// Every answer, joined, so two parsers can be compared.
QString lookups(const THL7& parser, const QString& text)
{
    QString answers;
    for (const char* address :
         {"MSH.3", "PID.5", "PID.5.1", "OBX.5", "OBX-2.5", "PID-1.3", "PID", ".", "-.1"})
        answers += parser.GetValue(QLatin1String(address)) + u'\n';
    answers += parser.GetJoinedValues(QStringLiteral("PID.5.2,PID.5.3,\"OBR.16\""), QStringLiteral(" "));
    answers += parser.GetRepeatedValues(QStringLiteral("OBR.4.1"));
    answers += parser.GetObxValue(QStringLiteral("HEIGHT"));
    answers += parser.GetExtraFields(QStringLiteral("XF_A=PID.3:XF_B=ZZZ.1:=:X=OBX.5,OBX-3.5"));
    // addresses taken from the input itself reach its own odd names
    const QStringList lines = text.split(u'\r');
    for (qsizetype i = 0; i < lines.size() && i < 8; ++i) {
        // Address lists come from IMPORT.INI, never from a message, and CommaText::read does not
        // yet end at a NUL; keep NUL out of them so the run keeps exercising the parser.
        const QString address = lines[i].left(24).remove(QChar(0));
        answers += parser.GetValue(address) + u'\n';
        answers += parser.GetRepeatedValues(address) + u'\n';
        answers += parser.GetObxValue(address) + u'\n';
        answers += parser.GetExtraFields(address) + u'\n';
    }
    return answers;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString path = folder().filePath(QStringLiteral("order.hl7"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return 0;
    file.close();

    const QString text = AnsiText::decode(bytes);
    THL7 parser{ProgramFolder(folder().path())};
    parser.LoadMessage(path, true);
    const QString answers = lookups(parser, text);

    // the saved view must read back to the same answers
    THL7 later{ProgramFolder(folder().path())};
    if (parser.isLoaded() && lookups(later, text) != answers)
        __builtin_trap();

    THL7 inMemory;
    inMemory.LoadMessage(text, false);
    if (parser.isLoaded() && lookups(inMemory, text) != answers)
        __builtin_trap();
    return 0;
}
