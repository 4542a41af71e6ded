// TdmPrinc: the rights check, the password check and the access record of a
// login, on the access database.
#include <QVariant>

#include "DPrinc.h"
#include "SenhaDiaria.h"
#include "boleto/Win1252.h"
#include "uFuncoes.h"

namespace {

const QString kSuporte = QStringLiteral("VELTRA");

QByteArray Bytes1252(const QString& texto) {
  return QByteArray::fromStdString(bol::Utf8ToWin1252(texto.toStdString()));
}

// VARCHAR comparison of the database: trailing blanks do not count.
QByteArray SemBrancosFinais(QByteArray b) {
  while (b.endsWith(' ')) b.chop(1);
  return b;
}

}  // namespace

bool TdmPrinc::ValidarPermissao(const QString& usuario) {
  if (usuario == kSuporte) return true;
  const QSqlDatabase acesso = sqlConAcesso_->Database();
  TVTSQLQuery q;
  q.SetSQLConnection(acesso);
  q.SetSQL(QStringLiteral("SELECT GRUPOS_US FROM USUARIOS WHERE NOME_US = :USUARIO"));
  q.ParamByName(QStringLiteral("USUARIO")).SetAsString(usuario);
  q.Open();
  if (q.Eof()) return false;
  const QString grupos = q.FieldByName(QStringLiteral("GRUPOS_US")).AsString();
  q.Close();
  if (grupos == QLatin1String("MASTER")) return true;

  // The groups are joined by "-"; each one is a value of the IN list, bound
  // like any other, so a group name never becomes SQL.
  const QStringList lista = grupos.split(QLatin1Char('-'));
  QStringList marcas;
  for (int i = 0; i < lista.size(); ++i) marcas << QStringLiteral(":G%1").arg(i);
  TVTSQLQuery opcoes;
  opcoes.SetSQLConnection(acesso);
  opcoes.SetSQL(QStringLiteral("SELECT FIRST 1 GRUPO_OP FROM OPCOES WHERE OPCAO_OP = 'Tessaly' AND GRUPO_OP IN (%1)")
                    .arg(marcas.join(QStringLiteral(", "))));
  for (int i = 0; i < lista.size(); ++i) opcoes.ParamByName(QStringLiteral("G%1").arg(i)).SetAsString(lista.at(i));
  opcoes.Open();
  return !opcoes.Eof();
}

bool TdmPrinc::validarLogin(const QString& usuario, const QString& senha, bool& master) {
  master = false;
  bool valido = false;
  if (usuario == kSuporte) {
    // Without a secret in the settings there is no support login.
    const QString segredo = settings_.SegredoSenhaDiaria();
    valido = !segredo.isEmpty() && !senha.isEmpty() && senha.toUpper() == SenhaDiaria(segredo);
    master = valido;
  } else if (!usuario.isEmpty() && !senha.isEmpty()) {
    const QByteArray esperada = SemBrancosFinais(FormatarSenha(Bytes1252(usuario), Bytes1252(senha)));
    TVTSQLQuery q;
    q.SetSQLConnection(sqlConAcesso_->Database());
    // The encoded password is bytes (character set NONE, NUL possible): read
    // them as they are and compare here.
    q.SetSQL(QStringLiteral("SELECT CAST(SENHA_US AS BLOB SUB_TYPE 0) SENHA FROM USUARIOS WHERE NOME_US = :USUARIO"));
    q.ParamByName(QStringLiteral("USUARIO")).SetAsString(usuario);
    for (q.Open(); !q.Eof() && !valido; q.Next())
      valido = SemBrancosFinais(q.FieldByName(QStringLiteral("SENHA")).AsBytes()) == esperada;
  }
  usrMaster_ = master;
  // The ERP database is chosen and opened here, whatever the result, with the
  // login mode already set.
  sqlCon_->Open();
  return valido;
}

void TdmPrinc::GravarLogin(const QString& usuario) {
  TVTSQLQuery q;
  q.SetSQLConnection(sqlConAcesso_->Database());
  q.SetSQL(QStringLiteral(
      "insert into LOGIN (ID_LN, USUARIO_LN, DATA_LN, PRIVILEGIO_LN)\n"
      "values (0, :USUARIO, cast('now' as TIMESTAMP), :PRIVILEGIO)"));
  q.ParamByName(QStringLiteral("USUARIO")).SetAsString(usuario);
  q.ParamByName(QStringLiteral("PRIVILEGIO")).SetAsString(privilegio_);
  q.ExecSQL();
}
