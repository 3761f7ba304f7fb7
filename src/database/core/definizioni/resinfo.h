#pragma once
// The table definitions. The edition's ".inf" lists, by resource number (IdRes), the ".res" that
// describes each table; a ".res" names the table ("globale", key FileDBF) and, one section per
// column in column order, its type, length, input kind and mask field id. At start-up the ".inf"
// and every ".res" it names are read from the file store, checked strictly and kept until
// shut-down in ResInfoList, indexed by IdRes; twelve framework definitions are built in and added
// to the ".inf" in memory. The IdRes is also the section number of the return (1 to 99).
//
// Callers never hold the list: they ask GetResInfo, GetNomeTabellaRes and the readers below,
// which answer as for a missing definition (nullptr, empty, Default, false, -1) before
// CreaResInfoList and after FreeResInfoList. Modo is the reporting mode of SegnalaErrore:
// 0 silent, 1 error message, 2 raise.

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class TMemIniFile;

// The section of a ".res" that names the table; the columns follow it.
inline const QString SezioneGlobaleRes = QStringLiteral("globale");
// The key columns the tables share: the declarant's code and the number of the element.
inline const QString ColonnaKey1 = QStringLiteral("key1");
inline const QString ColonnaKey2 = QStringLiteral("key2");

// One loaded ".res": its text in memory (values rewritten by the loader: table and mask names in
// lower case, fixed lengths of the non-text types), the section names in file order.
class TResInfo {
public:
    // Loads the text from the file store; raises when the file is not stored.
    explicit TResInfo(const QString &ANomeFileRes);
    ~TResInfo();
    TResInfo(const TResInfo &) = delete;
    TResInfo &operator=(const TResInfo &) = delete;

    int IdRes() const { return m_idRes; }
    void SetIdRes(int valore) { m_idRes = valore; }
    // Number of sections, "globale" included.
    int SectionCount() const { return static_cast<int>(m_sezioni.size()); }
    TMemIniFile &MemIniFile() { return *m_ini; }
    const TMemIniFile &MemIniFile() const { return *m_ini; }
    const QString &NomeFileRes() const { return m_nomeFileRes; }

    bool ValueExists(const QString &Section, const QString &Ident) const;
    // False for an index outside 0 .. SectionCount() - 1.
    bool ValueExists(int Index, const QString &Ident) const;
    // -1 when absent; without regard to case.
    int IndexOfSection(const QString &S) const;
    QString GetSection(int Index) const;
    const QStringList &Sections() const { return m_sezioni; }
    // FileDBF of "globale", lower case.
    QString GetNomeTabella() const;
    QString GetFileMSK() const;

private:
    std::unique_ptr<TMemIniFile> m_ini;
    QStringList m_sezioni;
    QHash<QString, int> m_indice;  // folded name -> first index
    int m_idRes = -1;
    QString m_nomeFileRes;
};

// The framework's definitions, added to every ".inf" (IdRes, ".res"), in this order.
struct TResInterna {
    int IdRes;
    const char *FileRes;
};
extern const TResInterna ResInterne[12];

// --- loading
// Builds ResInfoList from a stored ".inf"; false (reported) stops the start.
bool CreaResInfoList(const QString &NomeFileInf);
// Loads and checks one ".res"; raises on the first error. Silenzioso keeps the findings that do
// not stop loading (a ".dbf" table name, a repeated IdMask) to itself.
std::unique_ptr<TResInfo> CreaResInfo(const QString &NomeFileRes, int IdRes, const QString &NomeFileInf,
                                      bool Silenzioso = false);
// Loads every definition of a stored ".inf" as CreaResInfoList would, without keeping them and
// without a message; raises on the first error (the files that arrive are checked this way).
void VerificaDefinizioniInf(const QString &NomeFileInf);
void FreeResInfoList();

// --- access
// Count of ResInfoList (largest IdRes + 1), 0 without a list.
int NumeroResInfo();
bool EsisteResInfo(int IdRes);
TResInfo *GetResInfo(int IdRes, quint8 Modo);
// With NomeFileInf, the table of IdRes in another program's definitions (resesterne.h).
QString GetNomeTabellaRes(int IdRes, quint8 Modo = 1, const QString &NomeFileInf = {});
QString GetNomeFileRes(int IdRes, quint8 Modo = 1);
// The third section is "key2": several elements per declarant.
bool IsTabellaElementi(int IdRes);
// First IdRes whose table name equals Nome (folder removed), without regard to case; -1 when none.
int GetIdResDaNomeTabella(const QString &Nome);
QString ReadStringRes(int IdRes, const QString &Sezione, const QString &Identificativo, const QString &Default = {});
int ReadIntegerRes(int IdRes, const QString &Sezione, const QString &Identificativo, int Default = 0);
bool ReadBoolRes(int IdRes, const QString &Sezione, const QString &Identificativo, bool Default = false);
void SetViewListaRes(int IdRes, const QString &ListaNomeCampi, int SortOrder, const QString &GroupField,
                     const QString &Detail);
void SetFileMSKRes(int IdRes, const QString &FileMSK);
// The names of the first N columns joined by ","; all of them when N is 0 or too large.
QString GetNomiCampiRes(int IdRes, int N = 0);
// Table names of every IdRes in increasing order; sorted ones keep one entry per name.
std::optional<QStringList> GetListaTabelleRes(bool Ordinata);
// FileDBF (lower case) of a stored ".res", loaded or not; empty after a report.
QString GetNomeTabellaDaFileRes(const QString &NomeFileRes);
