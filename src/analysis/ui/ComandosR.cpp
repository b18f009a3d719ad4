/*
 * Connects the main window's R commands to the chooser window FormR, the plot viewer and a
 * terminal session. FormR is made by whichever entry point needs it first and then kept in that
 * global. ProgramaRClick runs the chooser modally, CarregaTabelaDoR then replaces the results
 * table with what the run left in the current folder, and MostraJanelasDaExecucaoR puts the run's
 * windows back on top. AbreRClick instead writes the session profile and starts R in a terminal.
 */
#include "analysis/ui/ComandosR.h"

#include "analysis/ExecucaoR.h"
#include "analysis/ui/TFormR.h"
#include "analysis/ui/TRGrafico.h"
#include "platform/Mensagens.h"
#include "platform/Processos.h"
#include "platform/ui/Janelas.h"
#include "table/LogExecucao.h"
#include "table/Utilidades.h"
#include "table/ui/GradeFixa.h"
#include "table/ui/TForm1.h"
#include "table/ui/TInfo.h"

namespace dorvan {

void CarregaTabelaDoR(TForm1& f, bool comCaixaLog) {
    const std::string pasta = PastaAtual();
    if (!HaRetornoR(pasta)) return;
    TabelaResultados& t = f.Tabela();
    // The current table may hold unsaved work: it is offered for saving first.
    if (t.NumLinhas > 0 && !f.FechaTabela()) return;
    LeituraTabela leitura;
    // A failed read still redraws the grid from t, and the log keeps its old lines.
    if (!CarregaRetornoR(t, pasta, leitura)) {
        f.MostraTabela();
        return;
    }
    LogAtual().DefineLinhas(leitura.log);
    f.MostraTabela();
    f.MostraTituloDaTabela();
    f.StringGrid1->show();
    t.Modificada = true;
    // With comCaixaLog false the log shows whenever it has lines; with true, only when
    // MostraAoAbrir also agrees. Nothing shows while the MostraLog hook is unset.
    const bool mostraLog = !comCaixaLog || LogAtual().MostraAoAbrir();
    if (mostraLog && !LogAtual().Linhas().empty() && Ganchos().MostraLog) Ganchos().MostraLog(f, true);
}

void ProgramaRClick(TForm1& f) {
    if (!FormR) FormR = new TFormR(f.Tabela(), f.Config(), &f);
    PreparaRetornoR(FormR->Ambiente());
    FormR->exec();
    // The DBF browser sets TabelaDoBrowse before calling; it is cleared once the run has ended.
    TabelaDoBrowse().reset();
    CarregaTabelaDoR(f, true);
    MostraJanelasDaExecucaoR();
}

void MostraJanelasDaExecucaoR() {
    if (!FormR) return;
    if (!FormR->UltimoGrafico().empty() && RGrafico && RGrafico->isVisible()) MostraNaFrente(*RGrafico);
    if (FormR->MostrouSaida() && FormR->JanelaSaida().isVisible()) MostraNaFrente(FormR->JanelaSaida());
}

std::function<std::string(const std::string&)>& AchaProgramaSessaoR() {
    // A single static, so other code can put another finder in its place through the returned
    // reference.
    static std::function<std::string(const std::string&)> acha = [](const std::string& p) { return AchaNoPath(p); };
    return acha;
}

void AbreRClick(TForm1& f) {
    if (!FormR) FormR = new TFormR(f.Tabela(), f.Config(), &f);
    const AmbienteR amb = FormR->Ambiente();
    const std::string pasta = PastaAtual();
    GravaPerfilR(pasta, ComporPerfilInterativoR(f.Tabela(), amb, pasta));
    const auto comando = ComandoSessaoR(amb, AchaProgramaSessaoR());
    // With no terminal found only the message shows and R is not started.
    if (!comando) {
        MensagensAtuais().Mostra("Terminal para a sess\xE3o do R n\xE3o encontrado");
        return;
    }
    ExecutaPrograma(comando->programa, comando->argumentos, SW_NORMAL, false);
}

void LigaComandosR(TForm1& f) {
    if (!FormR) FormR = new TFormR(f.Tabela(), f.Config(), &f);
    TForm1* j = &f;
    f.DefineComando(QStringLiteral("ProgramaRClick"), [j] { ProgramaRClick(*j); });
    f.DefineComando(QStringLiteral("AbreRClick"), [j] { AbreRClick(*j); });
}

} // namespace dorvan
