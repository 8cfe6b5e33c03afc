/*
 * Builds and runs the script that declares a database's NONE text as WIN1252. statements() starts
 * with the new default character set, then the table columns retyped through temporary domains,
 * then the stand-alone procedures rewritten with WIN1252 text parameters and their stored bodies.
 * run() hands the whole list to ScriptRunner as one transaction. needed() reports whether the
 * default set is NONE or unset.
 */
#include "store/CharacterSetUpgrade.h"

#include "store/Database.h"
#include "store/ScriptRunner.h"

#include <QMap>
#include <QSqlQuery>
#include <optional>

namespace {
// Field type codes of the system tables for CHAR, VARCHAR and BLOB, as textType and the blob
// spelling use them.
constexpr int kChar = 14;
constexpr int kVarchar = 37;
constexpr int kBlob = 261;
const QString kTarget = QStringLiteral("WIN1252");

QString quotedName(QString name)
{
    // Embedded double quotes are doubled, so a"b becomes "a""b". Quoting also keeps lower case and
    // spaces in a name as they are.
    return u'"' + name.replace(u'"', QLatin1String("\"\"")) + u'"';
}

QString textType(int fieldType, int length)
{
    // Any type other than kChar is spelled VARCHAR: textType(14, 10) gives CHAR(10), and
    // textType(37, 40) gives VARCHAR(40).
    return QStringLiteral("%1(%2)")
        .arg(fieldType == kChar ? QLatin1String("CHAR") : QLatin1String("VARCHAR"))
        .arg(length);
}

// Text columns of the tables, NONE and declared directly. Key columns stay: the engine refuses to
// redeclare a column that an integrity constraint's index holds, and codes are plain ASCII.
const char* const kNoneColumns =
    "select trim(rf.rdb$relation_name), trim(rf.rdb$field_name), f.rdb$field_type, f.rdb$field_length "
    "from rdb$relation_fields rf "
    "join rdb$relations r on r.rdb$relation_name = rf.rdb$relation_name "
    "join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
    "where coalesce(r.rdb$system_flag, 0) = 0 and r.rdb$view_blr is null and f.rdb$computed_blr is null "
    "and rf.rdb$field_source starting with 'RDB$' and f.rdb$field_type in (14, 37) "
    "and coalesce(f.rdb$character_set_id, 0) = 0 "
    "and not exists (select 1 from rdb$relation_constraints c "
    "join rdb$index_segments s on s.rdb$index_name = c.rdb$index_name "
    "where c.rdb$relation_name = rf.rdb$relation_name and s.rdb$field_name = rf.rdb$field_name) "
    "order by 1, rf.rdb$field_position";

// Parameters of the stand-alone procedures on which nothing else depends.
const char* const kParameters =
    "select trim(pp.rdb$procedure_name), trim(pp.rdb$parameter_name), pp.rdb$parameter_type, "
    "f.rdb$field_type, coalesce(f.rdb$field_sub_type, 0), "
    "coalesce(f.rdb$character_length, f.rdb$field_length), coalesce(f.rdb$field_precision, 0), "
    "coalesce(f.rdb$field_scale, 0), coalesce(f.rdb$character_set_id, 0), "
    "trim(cs.rdb$character_set_name), f.rdb$segment_length, trim(pp.rdb$field_source), "
    "coalesce(pp.rdb$parameter_mechanism, 0), pp.rdb$relation_name, coalesce(pp.rdb$null_flag, 0), "
    "pp.rdb$default_source, coalesce(pp.rdb$collation_id, f.rdb$collation_id, 0) "
    "from rdb$procedure_parameters pp "
    "join rdb$procedures p on p.rdb$procedure_name = pp.rdb$procedure_name "
    "join rdb$fields f on f.rdb$field_name = pp.rdb$field_source "
    "left join rdb$character_sets cs on cs.rdb$character_set_id = f.rdb$character_set_id "
    "where coalesce(p.rdb$system_flag, 0) = 0 and p.rdb$package_name is null "
    "and p.rdb$procedure_source is not null "
    "and not exists (select 1 from rdb$dependencies d where d.rdb$depended_on_name = p.rdb$procedure_name "
    "and d.rdb$depended_on_type = 5) "
    "order by 1, pp.rdb$parameter_type, pp.rdb$parameter_number";

QString numericType(const char* plain, int subType, int precision, int scale, int widest)
{
    // Subtype 0 with scale 0 is the plain integer type. Otherwise it is NUMERIC, or DECIMAL for
    // subtype 2, with the stored precision or else the widest one given. Example: INTEGER with
    // subtype 1, precision 0 and scale -2 gives NUMERIC(9,2).
    if (subType == 0 && scale == 0)
        return QLatin1String(plain);
    return QStringLiteral("%1(%2,%3)")
        .arg(subType == 2 ? QLatin1String("DECIMAL") : QLatin1String("NUMERIC"))
        .arg(precision > 0 ? precision : widest)
        .arg(-scale);
}

struct ParameterRow
{
    // Reads kParameters' columns by position, so this order must follow that select list.
    explicit ParameterRow(const QSqlQuery& q)
        : name(q.value(1).toString()), output(q.value(2).toInt() == 1), fieldType(q.value(3).toInt()),
          subType(q.value(4).toInt()), length(q.value(5).toInt()), precision(q.value(6).toInt()),
          scale(q.value(7).toInt()), charsetId(q.value(8).toInt()), charset(q.value(9).toString()),
          segment(q.value(10)), source(q.value(11).toString()), typeOf(q.value(12).toInt() == 1),
          ofColumn(!q.value(13).isNull()), notNull(q.value(14).toInt() == 1),
          defaultSource(Database::text(q.value(15))), collation(q.value(16).toInt())
    {
    }

    bool isText() const
    {
        // Text is CHAR, VARCHAR or a blob of subtype 1; only these get a character set clause.
        return fieldType == kChar || fieldType == kVarchar || (fieldType == kBlob && subType == 1);
    }
    bool isNoneText() const { return isText() && charsetId == 0; }

    QString charsetClause() const
    {
        // A NONE parameter gets WIN1252, and any other keeps its own set, so the rewritten header
        // changes only NONE text.
        return QStringLiteral(" CHARACTER SET ") + (charsetId == 0 ? kTarget : charset);
    }

    // The declared type as it would be written, or nothing when it cannot be written back exactly.
    std::optional<QString> type() const
    {
        // A parameter typed from a table column or carrying its own collation is not spelled back,
        // which leaves its whole procedure unchanged.
        if (ofColumn || collation != 0)
            return std::nullopt;
        // A user domain is written by name, with TYPE OF when the parameter was declared that way;
        // its character set stays the domain's.
        if (!source.startsWith(QLatin1String("RDB$")))
            return (typeOf ? QStringLiteral("TYPE OF ") : QString()) + quotedName(source);
        switch (fieldType) {
        case 7:
            return numericType("SMALLINT", subType, precision, scale, 4);
        case 8:
            return numericType("INTEGER", subType, precision, scale, 9);
        case 16:
            return numericType("BIGINT", subType, precision, scale, 18);
        case 10:
            return QStringLiteral("FLOAT");
        case 27:
            return QStringLiteral("DOUBLE PRECISION");
        case 12:
            return QStringLiteral("DATE");
        case 13:
            return QStringLiteral("TIME");
        case 35:
            return QStringLiteral("TIMESTAMP");
        case 23:
            return QStringLiteral("BOOLEAN");
        case kChar:
        case kVarchar:
            return textType(fieldType, length) + charsetClause();
        case kBlob: {
            QString blob = QStringLiteral("BLOB SUB_TYPE %1").arg(subType);
            if (!segment.isNull())
                blob += QStringLiteral(" SEGMENT SIZE %1").arg(segment.toInt());
            return subType == 1 ? blob + charsetClause() : blob;
        }
        // Any other type code gives nothing, so a procedure with such a parameter is left alone.
        default:
            return std::nullopt;
        }
    }

    std::optional<QString> declaration() const
    {
        const std::optional<QString> spelled = type();
        if (!spelled)
            return std::nullopt;
        QString text = quotedName(name) + u' ' + *spelled;
        if (notNull)
            text += QLatin1String(" NOT NULL");
        if (!defaultSource.trimmed().isEmpty())
            text += u' ' + defaultSource.trimmed();
        return text;
    }

    QString name;
    bool output;
    int fieldType, subType, length, precision, scale, charsetId;
    QString charset;
    QVariant segment;
    QString source;
    bool typeOf, ofColumn, notNull;
    QString defaultSource;
    int collation;
};

struct ProcedureHeader
{
    QStringList inputs;
    QStringList outputs;
    // writable stays false from the first parameter that cannot be spelled; hasNoneText turns true
    // at the first NONE text parameter.
    bool writable = true;
    bool hasNoneText = false;
};
} // namespace

bool CharacterSetUpgrade::needed()
{
    const QVariant name =
        m_db.scalar(QStringLiteral("select trim(rdb$character_set_name) from rdb$database"));
    // An empty result or a null name counts as NONE too.
    return name.isNull() || name.toString() == QLatin1String("NONE");
}

QStringList CharacterSetUpgrade::statements()
{
    return QStringList{QStringLiteral("ALTER DATABASE SET DEFAULT CHARACTER SET ") + kTarget} +
           columnStatements() + procedureStatements();
}

void CharacterSetUpgrade::run(const QString& scriptName)
{
    ScriptRunner(m_db).runAsOneTransaction(statements(), scriptName);
}

QStringList CharacterSetUpgrade::columnStatements()
{
    // The engine ignores a new character set in an explicit type but takes a domain's; the column
    // then gets its plain type back, so the temporary domains can go.
    QMap<QString, QString> domains; // type -> domain name
    QStringList alters;
    QSqlQuery q = m_db.exec(QLatin1String(kNoneColumns));
    while (Database::next(q)) {
        const QString table = quotedName(q.value(0).toString());
        const QString column = quotedName(q.value(1).toString());
        const QString type =
            textType(q.value(2).toInt(), q.value(3).toInt()) + QStringLiteral(" CHARACTER SET ") + kTarget;
        // Each distinct type, such as VARCHAR(40) CHARACTER SET WIN1252, gets one domain, numbered
        // in order of first appearance: FIELDPOST$CHARSET_1, then _2, and so on.
        if (!domains.contains(type))
            domains.insert(type, QStringLiteral("FIELDPOST$CHARSET_%1").arg(domains.size() + 1));
        // Each column is altered twice: first to the domain, which carries the new character set,
        // then to the explicit type, which takes the column off the domain again.
        alters << QStringLiteral("ALTER TABLE %1 ALTER %2 TYPE %3").arg(table, column, domains.value(type))
               << QStringLiteral("ALTER TABLE %1 ALTER %2 TYPE %3").arg(table, column, type);
    }
    QStringList result;
    // The script creates, then alters, then drops, so every domain exists before a column uses it
    // and is unused before it is dropped.
    for (auto it = domains.cbegin(); it != domains.cend(); ++it)
        result << QStringLiteral("CREATE DOMAIN %1 AS %2").arg(it.value(), it.key());
    result += alters;
    for (const QString& domain : domains)
        result << QStringLiteral("DROP DOMAIN ") + domain;
    return result;
}

QStringList CharacterSetUpgrade::procedureStatements()
{
    QMap<QString, ProcedureHeader> headers;
    QSqlQuery q = m_db.exec(QLatin1String(kParameters));
    while (Database::next(q)) {
        const ParameterRow row(q);
        // operator[] creates the header on a procedure's first parameter row; later rows add to
        // it.
        ProcedureHeader& header = headers[q.value(0).toString()];
        const std::optional<QString> declaration = row.declaration();
        // A parameter that cannot be spelled marks the procedure unwritable and adds no
        // declaration.
        header.writable = header.writable && declaration.has_value();
        header.hasNoneText = header.hasNoneText || row.isNoneText();
        if (declaration)
            (row.output ? header.outputs : header.inputs).append(*declaration);
    }
    QStringList result;
    for (auto it = headers.cbegin(); it != headers.cend(); ++it) {
        // A procedure is skipped when a parameter cannot be spelled or none of its parameters is
        // NONE text. A procedure without parameters yields no rows, so it never appears here.
        if (!it->writable || !it->hasNoneText)
            continue;
        // The body is a text blob that may still hold Windows-1252 bytes, hence Database::text.
        const QString source = Database::text(m_db.scalar(
            QStringLiteral("select rdb$procedure_source from rdb$procedures where rdb$procedure_name = ?"),
            {it.key()}));
        QString statement = QStringLiteral("ALTER PROCEDURE ") + quotedName(it.key());
        if (!it->inputs.isEmpty())
            statement += QStringLiteral(" (") + it->inputs.join(QLatin1String(", ")) + u')';
        if (!it->outputs.isEmpty())
            statement += QStringLiteral(" RETURNS (") + it->outputs.join(QLatin1String(", ")) + u')';
        // Inputs go in parentheses and outputs after RETURNS, then AS on its own line and the
        // stored source unchanged, as in ALTER PROCEDURE "P" ("A" INTEGER) RETURNS ("B"
        // VARCHAR(10) CHARACTER SET WIN1252) followed by AS and the body.
        result << statement + QStringLiteral("\nAS\n") + source;
    }
    return result;
}
