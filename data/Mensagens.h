#pragma once
// Message boxes of the program: alerts, errors, information, Yes/No questions
// and confirmations by a typed word (as "CANCELAR"). Screens and data modules
// ask through TMensagens; the program installs an implementation that shows
// dialogs, tests install TMensagensRoteiro, which records what was shown and
// answers from a script. Nothing here blocks an offscreen test.
//
// UI thread only.
#include <QString>
#include <deque>
#include <vector>

enum class TTipoMensagem { Alerta, Erro, Informacao, Confirmacao };

class TMensagens {
 public:
  virtual ~TMensagens() = default;
  // A box with an OK button; `tipo` is Alerta, Erro or Informacao and
  // chooses the icon.
  virtual void Mostrar(TTipoMensagem tipo, const QString& titulo, const QString& texto) = 0;
  // A question with Yes and No buttons; true when Yes was chosen.
  virtual bool Perguntar(const QString& titulo, const QString& texto) = 0;
  // Asks the user to type `palavra` to confirm; true only when exactly that
  // word was typed.
  virtual bool ConfirmarPalavra(const QString& titulo, const QString& texto, const QString& palavra) = 0;
};

// The implementation in force (not owned; it must outlive its use). nullptr
// restores the default, which shows nothing: it writes the message to the log
// (qWarning) and answers every question with No.
void SetMensagens(TMensagens* mensagens);
// Shows through the implementation in force. While a box is shown during an
// operation, statements run from events are refused
// (data/OperacaoEmAndamento.h).
TMensagens& Mensagens();

// Installs an implementation for the life of the object and then puts back
// the one that was in force.
class TMensagensInstaladas {
 public:
  explicit TMensagensInstaladas(TMensagens& mensagens);
  ~TMensagensInstaladas();
  TMensagensInstaladas(const TMensagensInstaladas&) = delete;
  TMensagensInstaladas& operator=(const TMensagensInstaladas&) = delete;

 private:
  TMensagens* anterior_;
};

// The caption each kind gets when the caller names none: "Alerta", "Erro",
// "Informação", "Confirmação".
QString TituloPadrao(TTipoMensagem tipo);

// The four message boxes of the screens, through the implementation in force.
void MsgAlerta(const QString& texto);
void MsgErro(const QString& texto);
void MsgInformacao(const QString& texto);
bool MsgConfirmacao(const QString& texto);

// Scripted messages for tests. Every message and question is recorded in
// order; questions take the next scripted answer. A question without an
// answer left, or whose answer is of the other kind (Yes/No against a typed
// word), throws std::logic_error, so a test fails where the unexpected
// question was asked instead of going on with a guess.
class TMensagensRoteiro : public TMensagens {
 public:
  struct Mensagem {
    TTipoMensagem Tipo;
    QString Titulo;
    QString Texto;
  };

  // Answers for the questions to come, in the order they will be asked.
  void ResponderSim() { respostas_.push_back({Resposta::Sim, {}}); }
  void ResponderNao() { respostas_.push_back({Resposta::Nao, {}}); }
  void Digitar(QString palavra) { respostas_.push_back({Resposta::Palavra, std::move(palavra)}); }

  // Everything shown or asked so far; questions are recorded as Confirmacao.
  const std::vector<Mensagem>& Mostradas() const { return mostradas_; }
  // Scripted answers not used yet.
  int RespostasPendentes() const { return static_cast<int>(respostas_.size()); }
  void Limpar();

  void Mostrar(TTipoMensagem tipo, const QString& titulo, const QString& texto) override;
  bool Perguntar(const QString& titulo, const QString& texto) override;
  bool ConfirmarPalavra(const QString& titulo, const QString& texto, const QString& palavra) override;

 private:
  struct Resposta {
    enum Tipo { Sim, Nao, Palavra } tipo;
    QString palavra;
  };
  Resposta ProximaResposta(const QString& texto);

  std::vector<Mensagem> mostradas_;
  std::deque<Resposta> respostas_;
};
