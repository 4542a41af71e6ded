#pragma once
// The one failure type of the data layer. Its message is the end-user text in
// Portuguese (UTF-8) or, for a database failure, the database's own message.
#include <QString>
#include <stdexcept>

class EDatabaseError : public std::runtime_error {
 public:
  explicit EDatabaseError(const QString& mensagem)
      : std::runtime_error(mensagem.toStdString()), mensagem_(mensagem) {}
  const QString& Message() const { return mensagem_; }

 private:
  QString mensagem_;
};
