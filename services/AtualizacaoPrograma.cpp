/*
 * Checks whether the program version announced through the connection is newer than the installed
 * one, and builds the message shown when it is. The returned record always holds the installed
 * version; it also holds the announced version and the verdict once a usable answer arrives.
 */
#include "services/AtualizacaoPrograma.h"

#include "data/Mensagens.h"
#include "data/OrbelConnection.h"
#include "services/Versoes.h"

namespace {
// What the gateway client answers when it has no version.
const QString kVersaoDesconhecida = QStringLiteral("1.0.0");
}  // namespace

QString MensagemNovaVersao(const QString& anunciada, const QString& instalada) {
  return QStringLiteral("Existe uma nova versão do Tessaly disponível (%1); a versão instalada é %2. "
                        "Atualize o programa pelo gerenciador de pacotes do sistema.")
      .arg(anunciada, instalada);
}

TVerificacaoAtualizacao VerificarAtualizacaoPrograma(TOrbelConnection& conexao, const QString& instalada) {
  TVerificacaoAtualizacao r;
  r.Instalada = instalada;
  // A non-empty host makes the connection ask the gateway. The answer is trimmed so that stray
  // whitespace cannot spoil the comparisons below.
  const QString anunciada = conexao.Version(kProgramaAtualizacao, !conexao.Host().isEmpty()).trimmed();
  // Returning here leaves Anunciada empty and NovaVersao false, so a caller can tell that no
  // version could be had.
  if (anunciada == kVersaoDesconhecida || !CompararVersoes(anunciada, anunciada)) return r;
  r.Anunciada = anunciada;
  r.NovaVersao = VersaoMaisNova(anunciada, instalada);
  if (r.NovaVersao)
    Mensagens().Mostrar(TTipoMensagem::Informacao, QStringLiteral("Atualização do Tessaly"),
                        MensagemNovaVersao(anunciada, instalada));
  return r;
}
