#include "database/core/formati/filedbf.h"

#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/valori/testi.h"

#include <QDate>
#include <QFile>

#include <shapefil.h>

namespace {

// The column type a field of that kind and size can be copied into.
TTipoCampo tipoNumerico(int larghezza, int decimali)
{
    if (decimali == 0)
        return larghezza <= 6 ? tcInteger : tcExtended;
    return decimali <= 5 && larghezza - decimali <= 11 ? tcFloat : tcExtended;
}

} // namespace

std::optional<TTabellaDBF> LeggiFileDBF(const QString &NomeFile)
{
    DBFHandle dbf = nullptr;
    try {
        if (!QFile::exists(NomeFile))
            GeneraEccezione(QStringLiteral("File non trovato: ") + NomeFile);
        dbf = DBFOpen(QFile::encodeName(NomeFile).constData(), "rb");
        if (!dbf)
            GeneraEccezione(QStringLiteral("File dBase non valido: ") + NomeFile);
        TTabellaDBF tabella;
        const int campi = DBFGetFieldCount(dbf);
        QList<DBFFieldType> tipi;
        for (int i = 0; i < campi; ++i) {
            char nome[XBASE_FLDNAME_LEN_READ + 1] = {};
            int larghezza = 0, decimali = 0;
            const DBFFieldType tipo = DBFGetFieldInfo(dbf, i, nome, &larghezza, &decimali);
            tipi << tipo;
            TCampoDef campo{DaTestoAnsi(QByteArray(nome)).toLower(), tcText, larghezza};
            if (tipo == FTInteger || tipo == FTDouble)
                campo = {campo.Nome, tipoNumerico(larghezza, decimali), 0};
            else if (tipo == FTDate)
                campo = {campo.Nome, tcDate, 0};
            tabella.Campi << campo;
        }
        const int record = DBFGetRecordCount(dbf);
        for (int r = 0; r < record; ++r) {
            if (DBFIsRecordDeleted(dbf, r))
                continue;
            QVariantList riga;
            for (int i = 0; i < campi; ++i) {
                if (DBFIsAttributeNULL(dbf, r, i)) {
                    riga << QVariant();
                    continue;
                }
                const QByteArray grezzo(DBFReadStringAttribute(dbf, r, i));
                switch (tipi[i]) {
                case FTInteger: riga << QVariant(grezzo.trimmed().toLongLong()); break;
                case FTDouble: riga << QVariant(grezzo.trimmed().toDouble()); break;
                case FTDate: riga << QVariant(QDate::fromString(QString::fromLatin1(grezzo), QStringLiteral("yyyyMMdd"))); break;
                case FTLogical: riga << QVariant(grezzo.startsWith('T') || grezzo.startsWith('t') || grezzo.startsWith('Y') || grezzo.startsWith('y')); break;
                default: {
                    QByteArray testo = grezzo;
                    while (testo.endsWith(' '))
                        testo.chop(1);
                    riga << QVariant(DaTestoAnsi(testo));
                }
                }
            }
            tabella.Righe.push_back(std::move(riga));
        }
        DBFClose(dbf);
        return tabella;
    } catch (...) {
        if (dbf)
            DBFClose(dbf);
        ViewEccezioneTesto(QStringLiteral("LeggiFileDBF"), QStringLiteral("Nome file: ") + NomeFile);
        return std::nullopt;
    }
}
