#pragma once
// TTarefaRedmine: the rules of the support-ticket form, without a window. It
// holds the form's in-memory tables (the task row, the lists of the lookups,
// the attachments), fills them from the tracker, checks the task and sends
// it. The form TfrmRedmineInterno binds its controls to these tables.
//
// Failures of the tracker (ERedmine, net::NetError) reach the caller
// unchanged and leave the tables as they were before the failing step.
//
// UI thread only.
#include <QList>
#include <QString>

#include "support/RedmineApi.h"

// A project of the tracker's list with its place in it.
struct TProjetoRedmine {
  int Id = 0;
  QString Desc;
  int Ordem = 0;   // position in the tracker's list, 0 first
  int Parent = 0;  // parent project's id, 0 for none
  int Nivel = 0;   // ancestors found in the list
};

struct TAnexoRedmine {
  QString CaminhoArquivo;  // full local path ("Arquivo")
  QString NomeArq;         // cleaned file name, the name on the tracker ("Nome Arquivo")
  QString Token;           // upload token; empty until uploaded
};

// The one row of the task.
struct TTarefaRedmineRow {
  int IdUsuario = 0;
  int IdProjeto = 0;
  int IdTipo = 0;
  int IdSituacao = 0;
  int IdPrioridade = 0;
  int IdAtribuido = 0;
  QString Titulo;
  QString Descricao;
};

class TTarefaRedmine {
 public:
  // File name of the screen image, as the description refers to it.
  static constexpr char kImagemTela[] = "ImgForm.jpg";

  // `api` must outlive the object. `desenvolvimento`: the maker's developer
  // mode (another default project, free choice of project, type, status).
  TTarefaRedmine(TRedmineApi& api, bool desenvolvimento);

  bool Desenvolvimento() const { return desenvolvimento_; }
  // 83 / 59 (developer mode); 15 "Suporte" / 8.
  int ProjetoPadrao() const { return desenvolvimento_ ? 59 : 83; }
  int TipoPadrao() const { return desenvolvimento_ ? 8 : 15; }

  // ---- Tables ----
  const QList<TRedmineItem>& Usuarios() const { return usuarios_; }  // by id
  const QList<TProjetoRedmine>& Projetos() const { return projetos_; }
  const QList<TRedmineItem>& ProjetosUsuario() const { return projetosUsuario_; }  // by ORDEM
  // The other lists, each by its text.
  const QList<TRedmineItem>& Tipos() const { return tipos_; }
  const QList<TRedmineItem>& Situacoes() const { return situacoes_; }
  const QList<TRedmineItem>& Prioridades() const { return prioridades_; }
  const QList<TRedmineItem>& Membros() const { return membros_; }
  const QList<TAnexoRedmine>& Anexos() const { return anexos_; }
  // The task row; meaningful once TarefaPreparada().
  TTarefaRedmineRow& Tarefa() { return tarefa_; }
  const TTarefaRedmineRow& Tarefa() const { return tarefa_; }
  bool TarefaPreparada() const { return preparada_; }

  // ---- Loading ----
  // Every user, as first name, a blank and last name.
  void CarregarUsuarios();
  // Projects, the user's projects, statuses, types and members of the mode's
  // project, priorities.
  void CarregarListas();
  // The project's members that are in the users' list; empty for a project
  // id of 0 or less.
  void CarregarMembros(int projeto);
  // Developer mode, on a change of project: its members and its types.
  void TrocarProjeto(int projeto);
  // Empties the task and the attachments and appends the task row with the
  // logged user and the mode's defaults.
  void PrepararTarefa();

  // ---- Login ----
  // "Informe o Usuário." / "Informe a Senha." for a blank field, else empty.
  static QString ValidarLogin(const QString& usuario, const QString& senha);
  // Logs in with the texts as typed; reloads the lists when the key changed
  // (or there was none, or they never loaded completely), then prepares the
  // task.
  void Logar(const QString& usuario, const QString& senha);

  // ---- Attachments ----
  // The attachment's name: the file name without folder, cleaned of control
  // characters and accents, with no blanks.
  static QString NomeArquivo(const QString& caminho);
  // Adds the file unless a row with the same full path exists; false then.
  bool AdicionarArquivo(const QString& caminho);
  void RemoverArquivo(int indice);
  // "![](" + NOME_ARQ + ")", the image reference the description gets.
  QString ReferenciaImagem(int indice) const;

  // ---- Sending ----
  // The first warning of the checks, in their order; empty when the task
  // can be sent.
  QString ValidarTarefa() const;
  // "Ticket 1234 - Erro" when a ticket is given, else the title.
  QString TituloEnvio(const QString& ticket) const;
  // The description sent: the screen, the form, the typed text and, with the
  // screen image, its reference.
  QString DescricaoEnvio(const QString& caminhoTela, const QString& nomeFormulario, bool imagemTela) const;
  // Adds the screen image (when `imagemTela` is not empty) and uploads each
  // attachment without a token, storing its token. Attachments uploaded in
  // an earlier attempt are not sent again.
  void EnviarAnexos(const QString& imagemTela);
  // Uploads the attachments and creates the issue (the task must pass
  // ValidarTarefa). `imagemTela`: the screen image's path when it goes with
  // the task, else empty.
  TRedmineResultado Enviar(const QString& ticket, const QString& caminhoTela, const QString& nomeFormulario,
                           const QString& imagemTela);

 private:
  TRedmineApi& api_;
  bool desenvolvimento_;
  QList<TRedmineItem> usuarios_;
  QList<TProjetoRedmine> projetos_;
  QList<TRedmineItem> projetosUsuario_;
  QList<TRedmineItem> tipos_;
  QList<TRedmineItem> situacoes_;
  QList<TRedmineItem> prioridades_;
  QList<TRedmineItem> membros_;
  QList<TAnexoRedmine> anexos_;
  TTarefaRedmineRow tarefa_;
  bool preparada_ = false;
  bool listasCarregadas_ = false;
};
