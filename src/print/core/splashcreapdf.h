#pragma once
// The small progress window the fill pipeline shows while a document is produced: a caption,
// the label "Elaborazione dei file", three lines and a bar. Core code holds this state; the
// print windows install the drawn one (ImpostaFinestraCreaPdf). Without them the state is kept only.

#include <QString>

#include <functional>
#include <memory>

class TAdSplashCrea_PDF {
public:
    TAdSplashCrea_PDF() = default;
    virtual ~TAdSplashCrea_PDF();
    void ImpostaCaption(const QString &Testo);
    // Line 1 to 3; other numbers change nothing.
    void ImpostaRiga(int Riga, const QString &Testo);
    void ImpostaPosizione(int Posizione, int Massimo);
    const QString &Caption() const { return m_caption; }
    QString Riga(int Riga) const;
    int Posizione() const { return m_posizione; }
    int Massimo() const { return m_massimo; }
    static QString Etichetta() { return QStringLiteral("Elaborazione dei file"); }

    virtual void Mostra() {}

protected:
    virtual void Aggiorna() {}

private:
    QString m_caption, m_righe[3];
    int m_posizione = 0, m_massimo = 100;
};

using TFabbricaCreaPdf = std::function<std::unique_ptr<TAdSplashCrea_PDF>()>;
// Installs the drawn window; empty restores the state-only one.
void ImpostaFinestraCreaPdf(TFabbricaCreaPdf Fabbrica);
// A new window with its texts cleared, shown.
std::unique_ptr<TAdSplashCrea_PDF> CreaSplashCreaPdf();
