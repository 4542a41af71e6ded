#include "boleto/BolMail.h"

#include "boleto/BolErro.h"
#include "boleto/BolTexto.h"
#include "net/SmtpSender.h"

namespace bol {

namespace {

bool TemQuebraDeLinha(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

void RecusarQuebra(std::string_view valor, const char* mensagem) {
  if (TemQuebraDeLinha(valor)) throw EBolError(mensagem);
}

std::string Juntar(const TBolLinhas& linhas) {
  std::string texto;
  for (std::size_t i = 0; i < linhas.size(); ++i) {
    if (i > 0) texto += "\r\n";
    texto += linhas[i];
  }
  return texto;
}

int PortaServidor(std::string_view texto) {
  const std::string_view porta = Trim(texto);
  if (porta.empty()) return 0;
  const int64_t n = IsAllDigits(porta) ? StrToInt64Def(porta, -1) : -1;
  if (n < 1 || n > 65535) throw EBolError("Porta do servidor de e-mail inválida: " + std::string(porta));
  return static_cast<int>(n);
}

}  // namespace

std::vector<std::string> SplitRecipients(std::string_view lista) {
  const char separador = lista.find(';') != std::string_view::npos ? ';' : ',';
  std::vector<std::string> pecas;
  std::size_t i = 0;
  const std::size_t n = lista.size();
  auto pularBrancos = [&] {
    while (i < n && lista[i] >= 1 && lista[i] <= 32) ++i;
  };
  pularBrancos();
  while (i < n) {
    std::string peca;
    if (lista[i] == '"') {
      ++i;
      while (i < n) {
        if (lista[i] == '"') {
          if (i + 1 < n && lista[i + 1] == '"') {
            peca += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        peca += lista[i++];
      }
    }
    while (i < n && lista[i] != separador) peca += lista[i++];
    if (!Trim(peca).empty()) pecas.push_back(std::move(peca));
    if (i < n) ++i;  // the separator
    pularBrancos();
  }
  return pecas;
}

std::string StripTags(std::string_view texto) {
  std::string saida;
  saida.reserve(texto.size());
  std::size_t i = 0;
  while (i < texto.size()) {
    if (texto[i] == '<') {
      const std::size_t fim = texto.find('>', i + 1);
      if (fim != std::string_view::npos) {
        i = fim + 1;
        continue;
      }
    }
    saida += texto[i++];
  }
  return saida;
}

void TBolMail::SetSubject(std::string_view valor) {
  RecusarQuebra(valor, "O assunto do e-mail não pode conter quebra de linha.");
  subject_ = valor;
}

void TBolMail::Clear() {
  para_.clear();
  copias_.clear();
  subject_.clear();
  Body.clear();
  AltBody.clear();
  anexos_.clear();
}

void TBolMail::AddAddress(std::string_view endereco, std::string_view nome) {
  RecusarQuebra(endereco, "O endereço de e-mail não pode conter quebra de linha.");
  RecusarQuebra(nome, "O nome do destinatário do e-mail não pode conter quebra de linha.");
  para_.push_back({std::string(endereco), std::string(nome)});
}

void TBolMail::AddCC(std::string_view endereco, std::string_view nome) {
  RecusarQuebra(endereco, "O endereço de e-mail não pode conter quebra de linha.");
  RecusarQuebra(nome, "O nome do destinatário do e-mail não pode conter quebra de linha.");
  copias_.push_back({std::string(endereco), std::string(nome)});
}

void TBolMail::AddAttachment(std::string_view arquivo, std::string_view descricao, TBolMailDisposicao disposicao) {
  RecusarQuebra(descricao, "O nome do anexo do e-mail não pode conter quebra de linha.");
  anexos_.push_back(net::MailAttachment::FromFile(
      std::filesystem::path(std::string(arquivo)),
      disposicao == TBolMailDisposicao::adInline ? net::MailDisposition::Inline : net::MailDisposition::Attachment,
      std::string(descricao)));
}

void TBolMail::Send() {
  try {
    net::SmtpSettings s;
    s.host = Host;
    s.port = PortaServidor(Port);
    s.security = SetSSL ? net::SmtpSecurity::ImplicitTls
                        : (SetTLS ? net::SmtpSecurity::StartTls : net::SmtpSecurity::None);
    s.user = Username;
    s.password = password_;
    s.caFile = CaFile;
    s.verifyPeer = VerifyPeer;

    net::MailMessage m;
    m.from = {From, FromName};
    m.to = para_;
    m.cc = copias_;
    m.subject = subject_;
    // A plain-text component sends AltBody; a message given only in Body
    // goes as it is.
    m.textBody = Juntar(AltBody);
    if (IsHTML)
      m.htmlBody = Juntar(Body);
    else if (AltBody.empty())
      m.textBody = Juntar(Body);
    m.attachments = anexos_;

    net::SmtpSender(std::move(s)).Send(m);
  } catch (const std::exception& e) {
    if (OnMailException) OnMailException(e);
    throw;
  }
}

}  // namespace bol
