#pragma once

#include <QSqlDatabase>
#include <QSqlField>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>

// Login of the database account; read from DATABASE.INI in the workstation folder.
struct DatabaseLogin
{
    QString user;
    QString password;
};

// One connection to a Firebird database, embedded (a file path) or on a server ("host:path" or
// "host/port:path"). Text travels as UTF-8 on the connection; the database stores one byte per
// character (Windows-1252). Every statement commits when it completes.
class Database
{
public:
    Database(QString locator, DatabaseLogin login);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Throws a FieldpostError naming the database when it cannot be opened.
    void open();
    void close();
    bool isOpen() const;
    const QString& locator() const { return m_locator; }

    // Runs a statement with bound values (positional "?" or named ":NAME" in order) and
    // returns the query positioned before its first row. Throws a FieldpostError with the
    // engine's message and the statement on failure.
    QSqlQuery exec(const QString& sql, const QVariantList& values = {});
    // A statement to run several times with different values. The driver ties it to the
    // transaction it was prepared in, so it serves within that transaction only.
    QSqlQuery prepare(const QString& sql);
    static void run(QSqlQuery& prepared, const QVariantList& values);
    // The statement that executes a stored procedure with that many positional input values.
    static QString procedureCall(const QString& name, qsizetype argumentCount);
    // Executes a stored procedure that returns nothing, with positional input values.
    void executeProcedure(const QString& name, const QVariantList& values);
    // Moves to the next row; false at the end. An engine error while the row is fetched (an
    // overflow inside a selectable procedure, a lost connection) throws a FieldpostError: a
    // failed read must never look like the end of the rows.
    static bool next(QSqlQuery& query);
    // First column of the first row, or an invalid QVariant when there is no row.
    QVariant scalar(const QString& sql, const QVariantList& values = {});

    QSqlDatabase& connection() { return m_db; }

    // Text of a value read from the database. Text blobs arrive as bytes: UTF-8 from the engine,
    // or the Windows-1252 bytes themselves in a database made by the site's earlier program,
    // whose blobs the engine cannot convert.
    static QString text(const QVariant& value);

    // Width in characters of a text column of a result: the driver reports bytes of the
    // connection's UTF-8, four for each character.
    static int characterWidth(const QSqlField& field);

private:
    QSqlQuery newQuery();
    [[noreturn]] static void fail(const QSqlQuery& query, const QString& sql);

    QString m_locator;
    DatabaseLogin m_login;
    QString m_connectionName;
    QSqlDatabase m_db;
};
