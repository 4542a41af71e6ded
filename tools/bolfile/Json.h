#pragma once
// A small JSON reader and writer for the bolfile tool. Objects keep their
// members in the order of the text (the case file's properties are set in
// that order, and Qt's QJsonObject sorts its keys), numbers keep their
// literal text (money and integers are converted exactly by the caller), and
// errors name the line and column.
#include <cstdint>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace bolfile {

// A refusal of the case file or of the model, with the text shown to the user.
class ErroCaso : public std::runtime_error {
 public:
  explicit ErroCaso(const std::string& texto) : std::runtime_error(texto) {}
};

struct MembroJson;

struct Json {
  enum class Tipo { Nulo, Booleano, Numero, Texto, Lista, Objeto };

  Tipo tipo = Tipo::Nulo;
  bool booleano = false;
  std::string texto;  // Texto: the string (UTF-8); Numero: the literal as written
  std::vector<Json> lista;
  // A vector of the incomplete Json is allowed; a std::pair of it is not.
  std::vector<MembroJson> objeto;  // in the text's order
  int linha = 0;                   // where the value starts
  int coluna = 0;

  const Json* Membro(std::string_view nome) const;
  static std::string_view NomeDoTipo(Tipo t);
};

// One member of an object: its key and its value.
struct MembroJson {
  std::string first;
  Json second;
};

// Parses a whole JSON text (UTF-8). A syntax error, a duplicated key or text
// after the value raises ErroCaso "JSON inválido na linha L, coluna C: ...".
Json LerJson(std::string_view texto);

// Writes JSON with two-space indentation, members in the order written.
// Given a stream, the text goes to it as it grows (a return of many titles
// is not held whole) and Levar gives what was not written yet.
class SaidaJson {
 public:
  SaidaJson() = default;
  explicit SaidaJson(std::ostream& destino) : destino_(&destino) {}
  void InicioObjeto();
  void FimObjeto();
  void InicioLista();
  void FimLista();
  void Chave(std::string_view nome);
  void Texto(std::string_view s);
  void Numero(int64_t n);
  void Booleano(bool b);
  void Nulo();
  const std::string& Resultado() const { return saida_; }
  std::string Levar() { return std::move(saida_); }  // the text, taken out

 private:
  void AntesDoValor();
  void Recuo();
  void Escapar(std::string_view s);

  std::string saida_;
  std::ostream* destino_ = nullptr;
  std::vector<int> itens_;  // values written so far at each open level
  bool depoisDaChave_ = false;
};

}  // namespace bolfile
