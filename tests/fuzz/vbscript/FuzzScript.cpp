// Feeds arbitrary text to the script engine: as code (addCode), as an expression (eval), and as a
// validation rule with a field value. Any outcome but a ScriptError or FieldpostError is a finding.
#include "base/Clock.h"
#include "base/Errors.h"
#include "base/Prompter.h"
#include "import/rules/ValidationRules.h"
#include "import/vbscript/Engine.h"

#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

namespace {

class SilentPrompter : public Prompter
{
public:
    void ShowNotice(const QString&, const QString&) override {}
    bool askYesNo(const QString&, const QString&) override { return false; }
    std::optional<QString> askText(const QString&, const QString&, const QString&) override
    {
        return std::nullopt;
    }
    void showMessage(const QString&, const QString&) override {}
};

SilentPrompter prompter;
FixedClock fixedClock(QDateTime(QDate(2024, 3, 15), QTime(9, 0)));

ValidationRules& rules()
{
    static QTemporaryDir folder;
    static ValidationRules* instance =
        new ValidationRules(IniStore(ProgramFolder(folder.path())), prompter, fixedClock);
    return *instance;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const int mode = data[0] % 3;
    const QString text = QString::fromLatin1(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    try {
        if (mode == 2) {
            // Rule, a line break, then the field value; the type letter comes from the first byte.
            const qsizetype split = text.indexOf(u'\n');
            const QString rule = split < 0 ? text : text.left(split);
            const QString value = split < 0 ? QString() : text.mid(split + 1);
            rules().engine().setTimeLimit(std::chrono::milliseconds(50));
            rules().evaluate(QString(QChar(u"DINS"[(data[0] / 3) % 4])), rule, value);
        } else {
            vbs::Engine engine(prompter, fixedClock);
            engine.setTimeLimit(std::chrono::milliseconds(50));
            if (mode == 0)
                engine.addCode(text);
            else
                engine.eval(text);
        }
    } catch (const FieldpostError&) {
    }
    return 0;
}
