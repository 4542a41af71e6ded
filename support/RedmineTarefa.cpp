/*
 * Fills the support form's tables from TRedmineApi and turns the task row and its attachments into
 * one TRedmineNovaTarefa. CarregarUsuarios has to run before the lists, because CarregarMembros
 * keeps only members already found in usuarios_. Logar logs in, reloads the lists through
 * CarregarListas when needed and then resets the row with PrepararTarefa. Each loader builds its
 * list in a local and assigns the member only once the requests for it have returned. Enviar
 * uploads the attachments that still lack a token, then builds the title, the description and the
 * uploads and passes them to NovaTarefa.
 */
#include "support/RedmineTarefa.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <algorithm>

#include "data/uFuncoes.h"
#include "net/Mime.h"

namespace {

// The project whose types and members developer mode loads; it matches ProjetoPadrao() in that
// mode.
constexpr int kProjetoMembrosDesenvolvimento = 59;

// Stable and case-insensitive, so names that differ only in case keep the order the tracker gave
// them.
void OrdenarPorTexto(QList<TRedmineItem>& lista) {
  std::stable_sort(lista.begin(), lista.end(), [](const TRedmineItem& a, const TRedmineItem& b) {
    return QString::compare(a.Nome, b.Nome, Qt::CaseInsensitive) < 0;
  });
}

bool Contem(const QList<TRedmineItem>& lista, int id) {
  return std::any_of(lista.cbegin(), lista.cend(), [id](const TRedmineItem& i) { return i.Id == id; });
}

}  // namespace

TTarefaRedmine::TTarefaRedmine(TRedmineApi& api, bool desenvolvimento)
    : api_(api), desenvolvimento_(desenvolvimento) {}

// ---- Loading ----

void TTarefaRedmine::CarregarUsuarios() {
  QList<TRedmineItem> usuarios;
  for (const TRedmineUsuario& u : api_.ListaUsuarios()) {
    // A user repeated in the reply keeps only its first occurrence.
    if (Contem(usuarios, u.Id)) continue;
    usuarios.append({u.Id, u.PrimeiroNome + QLatin1Char(' ') + u.Sobrenome});
  }
  // Ordered by id, which is the order Usuarios() promises.
  std::stable_sort(usuarios.begin(), usuarios.end(),
                   [](const TRedmineItem& a, const TRedmineItem& b) { return a.Id < b.Id; });
  usuarios_ = usuarios;
}

void TTarefaRedmine::CarregarListas() {
  // Cleared first, so a failure in any step below leaves the flag false and the next Logar loads
  // everything again.
  listasCarregadas_ = false;
  // Projects in the tracker's order, each once.
  QList<TProjetoRedmine> projetos;
  QHash<int, int> indice;  // id -> position in `projetos`
  for (const TRedmineProjeto& p : api_.ListaProjetos()) {
    if (indice.contains(p.Id)) continue;
    indice.insert(p.Id, static_cast<int>(projetos.size()));
    // Ordem is the position at append time, counting only first occurrences: for ids 4, 4, 7 the
    // project 7 gets Ordem 1.
    projetos.append({p.Id, p.Nome, static_cast<int>(projetos.size()), p.Pai, 0});
  }
  // Depth: ancestors found by following the parents through the list. The
  // walk stops after as many steps as there are projects, so a cycle in a
  // broken reply cannot hang the form.
  for (TProjetoRedmine& p : projetos) {
    // Example: for 1 (no parent), 2 (parent 1) and 3 (parent 2), project 3 climbs twice and gets
    // Nivel 2. A parent that is not in the list ends the climb.
    int pai = p.Parent;
    for (int passos = 0; pai > 0 && indice.contains(pai) && passos < projetos.size(); ++passos) {
      ++p.Nivel;
      pai = projetos.at(indice.value(pai)).Parent;
    }
  }

  // The logged user's projects, indented by depth, in the projects' order.
  // A project missing from the list (beyond its first 100) has no name to
  // show and is left out.
  QList<TRedmineItem> projetosUsuario;
  QList<int> ordem;
  // Membership ids arrive in the order the tracker lists memberships. An id already taken, or one
  // that is not in the projects list, is skipped.
  for (int id : api_.ListaUsuariosProjeto()) {
    if (Contem(projetosUsuario, id) || !indice.contains(id)) continue;
    const TProjetoRedmine& p = projetos.at(indice.value(id));
    // Three blanks per level, so a project at Nivel 2 is shown after six blanks.
    projetosUsuario.append({id, QString(3 * p.Nivel, QLatin1Char(' ')) + p.Desc});
    ordem.append(p.Ordem);
  }
  QList<int> posicoes(projetosUsuario.size());
  for (int i = 0; i < posicoes.size(); ++i) posicoes[i] = i;
  // Sorts positions by the tracker's order rather than by membership order. Example: memberships 5
  // then 2, with Ordem 3 and 0, come out as 2 then 5.
  std::stable_sort(posicoes.begin(), posicoes.end(), [&](int a, int b) { return ordem.at(a) < ordem.at(b); });
  QList<TRedmineItem> ordenados;
  for (int i : posicoes) ordenados.append(projetosUsuario.at(i));

  QList<TRedmineItem> situacoes = {{1, QStringLiteral("Nova")}, {2, QStringLiteral("Em andamento")}};
  // Case-insensitive text order puts "Em andamento" before "Nova".
  OrdenarPorTexto(situacoes);

  QList<TRedmineItem> tipos;
  // Only developer mode asks the tracker for types. The other mode uses these two fixed ids, the
  // same ones TipoPadrao() returns.
  if (desenvolvimento_)
    tipos = api_.ListaTiposProjeto(kProjetoMembrosDesenvolvimento);
  else
    tipos = {{15, QStringLiteral("Suporte")}, {8, QStringLiteral("Backlog")}};
  OrdenarPorTexto(tipos);

  projetos_ = projetos;
  projetosUsuario_ = ordenados;
  situacoes_ = situacoes;
  tipos_ = tipos;
  // Members are loaded after usuarios_ is already known, because CarregarMembros filters by that
  // list.
  CarregarMembros(desenvolvimento_ ? kProjetoMembrosDesenvolvimento : ProjetoPadrao());

  QList<TRedmineItem> prioridades = api_.ListaPrioridades();
  OrdenarPorTexto(prioridades);
  prioridades_ = prioridades;
  // Set only after the last request has succeeded.
  listasCarregadas_ = true;
}

void TTarefaRedmine::CarregarMembros(int projeto) {
  QList<TRedmineItem> membros;
  // For a project id of 0 or less no request is made, and the list ends up empty.
  if (projeto > 0) {
    for (const TRedmineItem& m : api_.ListaUsuariosProjeto(projeto))
      if (Contem(usuarios_, m.Id) && !Contem(membros, m.Id)) membros.append(m);
  }
  OrdenarPorTexto(membros);
  membros_ = membros;
}

void TTarefaRedmine::TrocarProjeto(int projeto) {
  CarregarMembros(projeto);
  if (projeto <= 0) {
    tipos_.clear();
    return;
  }
  QList<TRedmineItem> tipos = api_.ListaTiposProjeto(projeto);
  OrdenarPorTexto(tipos);
  tipos_ = tipos;
}

void TTarefaRedmine::PrepararTarefa() {
  anexos_.clear();
  tarefa_ = {};
  // Status 1 is the "Nova" entry of Situacoes(). The priority id 2 is used as it stands.
  tarefa_.IdUsuario = api_.Usuario();
  tarefa_.IdProjeto = ProjetoPadrao();
  tarefa_.IdTipo = TipoPadrao();
  tarefa_.IdSituacao = 1;
  tarefa_.IdPrioridade = 2;
  preparada_ = true;
}

// ---- Login ----

QString TTarefaRedmine::ValidarLogin(const QString& usuario, const QString& senha) {
  // Only the check trims. Logar receives the texts exactly as they were typed.
  if (usuario.trimmed().isEmpty()) return QStringLiteral("Informe o Usuário.");
  if (senha.trimmed().isEmpty()) return QStringLiteral("Informe a Senha.");
  return {};
}

void TTarefaRedmine::Logar(const QString& usuario, const QString& senha) {
  // The key is read before Login so a change can be detected. If Login throws, neither the lists
  // nor the row change.
  const QString antes = api_.Key();
  api_.Login(usuario, senha);
  // Lists that failed half way after an earlier login are loaded again,
  // though the key is the same.
  if (antes.isEmpty() || api_.Key() != antes || !listasCarregadas_) CarregarListas();
  PrepararTarefa();
}

// ---- Attachments ----

QString TTarefaRedmine::NomeArquivo(const QString& caminho) {
  // Example: "/tmp/meu relatorio.png" loses its folder and every blank and becomes
  // "meurelatorio.png".
  QString nome = RemoverEspacosDuplos(LimparTexto(QFileInfo(caminho).fileName()));
  nome.remove(QLatin1Char(' '));
  return nome;
}

bool TTarefaRedmine::AdicionarArquivo(const QString& caminho) {
  // Paths are compared exactly, so the same file added through two different spellings of its path
  // becomes two rows.
  for (const TAnexoRedmine& a : anexos_)
    if (a.CaminhoArquivo == caminho) return false;
  anexos_.append({caminho, NomeArquivo(caminho), {}});
  return true;
}

void TTarefaRedmine::RemoverArquivo(int indice) {
  // An index out of range is ignored.
  if (indice >= 0 && indice < anexos_.size()) anexos_.removeAt(indice);
}

QString TTarefaRedmine::ReferenciaImagem(int indice) const {
  // Uses the cleaned name, which is also the name the file is uploaded under, so the reference
  // points at that attachment.
  return QStringLiteral("![](") + anexos_.at(indice).NomeArq + QLatin1Char(')');
}

// ---- Sending ----

QString TTarefaRedmine::ValidarTarefa() const {
  // The checks run in the form's field order, and only the first failure is reported.
  if (api_.Key().isEmpty()) return QStringLiteral("Chave de acesso à API não informada.");
  if (tarefa_.IdProjeto == 0) return QStringLiteral("Informe o Projeto da Tarefa");
  if (tarefa_.IdTipo == 0) return QStringLiteral("Informe o Tipo da Tarefa");
  if (tarefa_.IdSituacao == 0) return QStringLiteral("Informe a Situação da Tarefa");
  if (tarefa_.IdPrioridade == 0) return QStringLiteral("Informe a Prioridade da Tarefa");
  if (tarefa_.IdAtribuido == 0) return QStringLiteral("Informe o Atribuído para da Tarefa");
  if (tarefa_.Titulo.trimmed().isEmpty()) return QStringLiteral("Informe o Título da Tarefa");
  if (tarefa_.Descricao.trimmed().isEmpty()) return QStringLiteral("Informe a Descrição da Tarefa");
  return {};
}

QString TTarefaRedmine::TituloEnvio(const QString& ticket) const {
  if (ticket.isEmpty()) return tarefa_.Titulo;
  return QStringLiteral("Ticket ") + ticket + QStringLiteral(" - ") + tarefa_.Titulo;
}

QString TTarefaRedmine::DescricaoEnvio(const QString& caminhoTela, const QString& nomeFormulario,
                                       bool imagemTela) const {
  QStringList linhas;
  // A blank screen path drops that line entirely. The form line and a blank line always come
  // first, and the typed text follows.
  if (!caminhoTela.trimmed().isEmpty()) linhas << QStringLiteral("Caminho da Tela: ") + caminhoTela;
  linhas << QStringLiteral("Formulário: ") + nomeFormulario << QString();
  linhas << tarefa_.Descricao << QString();
  if (imagemTela)
    linhas << QStringLiteral("Imagem da Tela:")
           << QStringLiteral("![](") + QLatin1String(kImagemTela) + QLatin1Char(')');
  return linhas.join(QLatin1Char('\n'));
}

void TTarefaRedmine::EnviarAnexos(const QString& imagemTela) {
  // AdicionarArquivo skips a path it already holds, so retrying after a failed send does not add
  // the screen image twice.
  if (!imagemTela.isEmpty()) AdicionarArquivo(imagemTela);
  for (TAnexoRedmine& a : anexos_)
    if (a.Token.isEmpty()) a.Token = api_.GerarTokenArquivo(a.CaminhoArquivo, a.NomeArq);
}

TRedmineResultado TTarefaRedmine::Enviar(const QString& ticket, const QString& caminhoTela,
                                         const QString& nomeFormulario, const QString& imagemTela) {
  EnviarAnexos(imagemTela);
  TRedmineNovaTarefa nova;
  nova.Projeto = tarefa_.IdProjeto;
  nova.Tipo = tarefa_.IdTipo;
  nova.Situacao = tarefa_.IdSituacao;
  nova.Prioridade = tarefa_.IdPrioridade;
  nova.AtribuidoPara = tarefa_.IdAtribuido;
  nova.Titulo = TituloEnvio(ticket);
  nova.Descricao = DescricaoEnvio(caminhoTela, nomeFormulario, !imagemTela.isEmpty());
  for (const TAnexoRedmine& a : anexos_)
    nova.Uploads.append({a.Token, a.NomeArq, QString::fromStdString(net::ContentTypeForFile(a.NomeArq.toStdString()))});
  // A refusal by the tracker comes back in the result's Erros with Id 0. Transport and status
  // failures propagate as exceptions.
  return api_.NovaTarefa(nova);
}
