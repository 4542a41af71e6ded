#pragma once
// What the clients of the maker's services take from the program's settings
// file (cobranca.conf, section [Servicos]), read with the same rules as
// TSettings: the user's file over the shipped one, a key missing from the
// user's file taking the shipped value.
//
//   Endereco                    base address, ending in "index.php/" (TSettings)
//   Usuario, Senha              the services login of the report-template download
//   UsuarioProxyDesenvolvimento,
//   SenhaProxyDesenvolvimento   proxy credentials of the maker's development machines
//   TempoLimiteMs               connection and response time-out of each call (5000)
//   TempoLimiteRelatoriosMs     the same for the template count and pages (15000)
//   ArquivoCA                   PEM bundle trusted instead of the system's store (empty: system)
//
// The passwords are secrets: never logged, never shown.
#include <QString>

class TSettings;
class TIniFile;

struct TConfigServicos {
  QString Endereco;
  QString Usuario;
  QString Senha;
  QString UsuarioProxyDesenvolvimento;
  QString SenhaProxyDesenvolvimento;
  long TempoLimiteMs = 5000;
  long TempoLimiteRelatoriosMs = 15000;
  QString ArquivoCA;

  // The program's files (TSettings::ArquivoUsuario over TSettings::ArquivoPadrao);
  // the address comes from `settings`. EDatabaseError for a time-out that is
  // not a number from 1 to 600000.
  static TConfigServicos Carregar(const TSettings& settings);
  // `arquivo` over `padrao` (either may be empty or missing).
  static TConfigServicos Ler(const TSettings& settings, const QString& arquivo, const QString& padrao = {});
};
