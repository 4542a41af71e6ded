#include "services/ServicosPrograma.h"

#include "data/DPrinc.h"
#include "services/AtualizacaoPrograma.h"

TServicosPrograma::TServicosPrograma(const TSettings& settings, TdmPrinc& dm)
    : dm_(dm),
      servicos_(std::make_unique<TServicosVeltra>(TConfigServicos::Carregar(settings),
                                                  TLogServicos(TLogServicos::CaminhoPadrao()))),
      catalogo_(std::make_unique<TCatalogoOcorrencias>(*servicos_, dm.PathOcor())) {}

TServicosPrograma::~TServicosPrograma() = default;

void TServicosPrograma::Inicializar() {
  servicos_->ValidarProxy();
  AtualizarCatalogoOcorrencias(*catalogo_);
}

void TServicosPrograma::VerificarAtualizacao() {
  VerificarAtualizacaoPrograma(dm_.OrbelConn(), dm_.Versao());
}

void TServicosPrograma::AtualizarRelatorios() {
  QSqlDatabase erp;
  try {
    erp = dm_.sqlCon().Database();
  } catch (const EDatabaseError& e) {
    servicos_->Log().Registrar(QStringLiteral("Atualizar relatórios: "), e.Message());
    return;
  }
  servicos_->AtualizarRelatorios(erp);
}
