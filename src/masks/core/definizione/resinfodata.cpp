/*
 * Builds a field definition key by key through a reader function, so the same code serves a table
 * column and a mask section. The values pass through three converters that answer with a default
 * instead of failing. LeggiResInfoData fills the whole record; LeggiInfoCampo later writes five of
 * its members again from another section.
 */
#include "masks/core/definizione/resinfodata.h"

#include <QRegularExpression>

int ValoreIntero(const std::optional<QString> &Testo, int Default)
{
    if (!Testo)
        return Default;
    static const QRegularExpression intero(QStringLiteral("^[+-]?\\d+$"));
    const QString t = Testo->trimmed();
    if (!intero.match(t).hasMatch())
        return Default;
    bool ok = false;
    const int valore = t.toInt(&ok);
    // "3000000000" matches the pattern but does not fit an int, so it too gives Default.
    return ok ? valore : Default;
}

bool ValoreBooleano(const std::optional<QString> &Testo, bool Default)
{
    // A marker value that tells an absent or unreadable text from a real 0: "0" is false, "-1" is
    // true, "si" gives Default.
    static constexpr int assente = 0x7FFF0000;
    const int valore = ValoreIntero(Testo, assente);
    return valore == assente ? Default : valore != 0;
}

QString ValoreTesto(const std::optional<QString> &Testo, const QString &Default)
{
    // Default stands in for an absent key only; a key present without a value gives an empty text.
    return Testo ? Testo->trimmed() : Default;
}

TResInfoData LeggiResInfoData(int IdRes, const QString &Sezione, bool CampoTabella, const TLettoreChiave &Leggi)
{
    const auto chiave = [&](const char *nome) { return Leggi(QString::fromLatin1(nome)); };
    TResInfoData d;
    d.IdRes = IdRes;
    d.Section = Sezione;
    d.NomeCampo = CampoTabella ? Sezione : QString();
    d.Posizione = ValoreIntero(chiave("Posizione"), 0);
    const QString tipo = ValoreTesto(chiave("TipoCampo"), QStringLiteral("X"));
    // A "TipoCampo" without a value arrives here empty, and front() may not be called on an empty
    // string. Of a longer text only the first character counts.
    d.TipoCampo = tipo.isEmpty() ? QChar(u'X') : tipo.front();
    d.LenCampo = ValoreIntero(chiave("LenCampo"), 0);
    d.TipoInput = ValoreIntero(chiave("TipoInput"), 0);
    d.IdMask = ValoreIntero(chiave("IdMask"), 0);
    d.Descrizione = ValoreTesto(chiave("Descrizione"));
    d.Obbligatorio = ValoreBooleano(chiave("Obbligatorio"), false);
    d.Contabilita = ValoreTesto(chiave("Contabilita"));
    d.SolaLettura = ValoreBooleano(chiave("SolaLettura"), false);
    d.Disabilitato = ValoreBooleano(chiave("Disabilitato"), false);
    d.DisabilitaDopoIlPrimo = ValoreBooleano(chiave("DisabilitaDopoIlPrimo"), false);
    d.Caption = ValoreTesto(chiave("Caption"));
    d.Hint = ValoreTesto(chiave("Hint"));
    // The defaults in this function equal the initial values in TResInfoData; change both
    // together.
    d.ImageIndex = ValoreIntero(chiave("ImageIndex"), -1);
    d.ImageSize = ValoreIntero(chiave("ImageSize"), 0);
    d.NumRighe = ValoreIntero(chiave("NumRighe"), 1);
    d.NumCol = ValoreIntero(chiave("NumCol"), 5);
    d.TextInfo = ValoreTesto(chiave("Info"));
    d.MaxViewChar = ValoreIntero(chiave("MaxViewChar"), 0);
    d.ShortView = ValoreIntero(chiave("ShortView"), 0);
    return d;
}

void LeggiInfoCampo(TResInfoData &Def, const TLettoreChiave &Leggi)
{
    const auto chiave = [&](const char *nome) { return Leggi(QString::fromLatin1(nome)); };
    // An absent key resets its member to the default instead of keeping the value already in Def.
    Def.TextInfo = ValoreTesto(chiave("Info"));
    Def.MaxViewChar = ValoreIntero(chiave("MaxViewChar"), 0);
    Def.ShortView = ValoreIntero(chiave("ShortView"), 0);
    Def.NumRighe = ValoreIntero(chiave("NumRighe"), 1);
    Def.NumCol = ValoreIntero(chiave("NumCol"), 5);
}
