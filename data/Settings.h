#pragma once
// The program's own settings (cobranca.conf) and the reading of INI files.
//
// cobranca.conf holds what a site must be able to change and what must not be
// compiled into the program: the SYSDBA passwords chosen by Parametros.ini,
// the keys that decode the ERP database path stored in the access database,
// the access gateway's credentials, key table and time-out, and the address
// of the maker's services. The program ships a default file beside its
// executable, with the values the ERP's own programs use; the user's file
// ($XDG_CONFIG_HOME/cobranca/cobranca.conf, or the file COBRANCA_SETTINGS
// names) is made from it on first use with mode 0600, and a key missing from
// the user's file takes the shipped value. Values of secrets never appear in
// messages or logs: errors name the file, section and key only.
//
// UI thread only (read once at start-up; tests build their own).
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include "MapeamentoCaminhos.h"

// A read-only INI file with the rules of the Windows profile functions that
// wrote Parametros.ini: section and key names compare without regard to
// letter case, blanks around names and values are dropped, a value enclosed
// in matching double or single quotes loses them, the first occurrence of a
// key wins, and lines starting with ';' or '#' are comments. The bytes are
// read as UTF-8 when they are valid UTF-8 (a leading byte-order mark is
// dropped) and as Windows-1252 otherwise, since files written on Windows
// workstations are in their ANSI code page. Backslashes are plain characters.
class TIniFile {
 public:
  TIniFile() = default;
  // Reads the file; EDatabaseError when it cannot be read.
  static TIniFile Ler(const QString& caminho);
  static TIniFile DeTexto(const QByteArray& bytes);

  bool ValueExists(const QString& secao, const QString& chave) const;
  QString ReadString(const QString& secao, const QString& chave, const QString& padrao = {}) const;
  // The value as a whole number (decimal, or hexadecimal after "0x" or "$"
  // as the Windows functions read it); `padrao` when missing or not a number.
  int ReadInteger(const QString& secao, const QString& chave, int padrao) const;

 private:
  QHash<QString, QString> valores_;  // "section\nkey" in lower case -> value
};

// The three keys of the stored-path decoding (TdmPrinc::DecryptSTR).
struct TChavesCaminho {
  int Inicial = 0;
  int Multiplicacao = 0;
  int Soma = 0;
};

class TSettings {
 public:
  // Size of the gateway's key table.
  static constexpr int kTamanhoTabelaChaves = 4096;

  // The user's settings file: $COBRANCA_SETTINGS when set, else
  // $XDG_CONFIG_HOME/cobranca/cobranca.conf (~/.config when XDG_CONFIG_HOME is
  // unset or relative).
  static QString ArquivoUsuario();
  // The default file shipped beside the executable.
  static QString ArquivoPadrao();

  // The program's settings at start-up: the user's file over the shipped one
  // (`padrao`). A missing user file is created as a copy of the shipped file
  // with mode 0600 (its folder 0700); an existing one open to others is
  // narrowed to 0600. EDatabaseError when the files cannot be read or a
  // value is invalid.
  static TSettings Carregar(const QString& padrao = ArquivoPadrao());
  // Settings read from `arquivo` over `padrao` (no default when empty), with
  // no file created: the tests' entry point.
  static TSettings Ler(const QString& arquivo, const QString& padrao = {});

  // [Banco] Senha1 .. Senha8: the SYSDBA passwords that Chave (section Banco
  // of Parametros.ini) selects. Empty outside 1..8.
  QString SenhaBanco(int chave) const;
  // [Banco] ChaveInicial, ChaveMultiplicacao, ChaveSoma.
  const TChavesCaminho& ChavesCaminho() const { return chavesCaminho_; }
  // [Gateway] Usuario, Senha: the Basic credentials of the systems that use
  // the ERP's own (Orbel, Pelvio).
  const QString& GatewayUsuario() const { return gatewayUsuario_; }
  const QString& GatewaySenha() const { return gatewaySenha_; }
  // [Gateway] TabelaChaves: 4096 bytes, written in the file as Base64.
  const QByteArray& TabelaChaves() const { return tabelaChaves_; }
  // [Gateway] TempoLimiteMs: connection and response time-out (default 5000).
  long GatewayTempoLimiteMs() const { return gatewayTempoLimiteMs_; }
  // [Servicos] Endereco: base address of the maker's services, ending in
  // "index.php/"; empty when the site has none (calls then fall back).
  const QString& EnderecoServicos() const { return enderecoServicos_; }
  // [Servicos] TempoLimiteMs: connection and response time-out of the
  // program's network calls in general (the maker's services, the
  // postal-code lookup); default 5000.
  long TempoLimiteRedeMs() const { return tempoLimiteRedeMs_; }
  // [Cep] Endereco: base address of the postal-code JSON service; default
  // "http://viacep.com.br".
  const QString& EnderecoCep() const { return enderecoCep_; }
  // [Suporte] SegredoSenhaDiaria: the text the support user's daily code is
  // computed from (a secret: never logged or shown). It comes from the
  // settings files only (the shipped default holds the ERP's); empty, the
  // support login is refused.
  const QString& SegredoSenhaDiaria() const { return segredoSenhaDiaria_; }
  // [Caminhos] Mapeamento: the Windows folders stored in the ERP database
  // and the local folders they are reached by (MapeamentoCaminhos.h);
  // default none.
  const TMapeamentoCaminhos& Caminhos() const { return caminhos_; }

  // Setters for tests and for sites that build settings in code.
  void SetSenhaBanco(int chave, const QString& senha);
  void SetChavesCaminho(const TChavesCaminho& chaves) { chavesCaminho_ = chaves; }
  void SetGatewayCredenciais(const QString& usuario, const QString& senha);
  // EDatabaseError when the table does not hold exactly 4096 bytes.
  void SetTabelaChaves(const QByteArray& tabela);
  void SetGatewayTempoLimiteMs(long ms) { gatewayTempoLimiteMs_ = ms; }
  void SetEnderecoServicos(const QString& endereco) { enderecoServicos_ = endereco; }
  void SetTempoLimiteRedeMs(long ms) { tempoLimiteRedeMs_ = ms; }
  void SetEnderecoCep(const QString& endereco) { enderecoCep_ = endereco; }
  void SetSegredoSenhaDiaria(const QString& segredo) { segredoSenhaDiaria_ = segredo; }
  void SetCaminhos(const TMapeamentoCaminhos& caminhos) { caminhos_ = caminhos; }

 private:
  static TSettings DeArquivos(const TIniFile& arquivo, const TIniFile& padrao, const QString& nome);

  QStringList senhasBanco_ = QStringList(8, QString());
  TChavesCaminho chavesCaminho_;
  QString gatewayUsuario_;
  QString gatewaySenha_;
  QByteArray tabelaChaves_;
  long gatewayTempoLimiteMs_ = 5000;
  QString enderecoServicos_;
  long tempoLimiteRedeMs_ = 5000;
  QString enderecoCep_ = QStringLiteral("http://viacep.com.br");
  QString segredoSenhaDiaria_;
  TMapeamentoCaminhos caminhos_;
};
