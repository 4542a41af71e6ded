#pragma once
// The boleto model: titles (TBolTitulo) with payer, guarantor, occurrence,
// liquidation, invoices and PIX data; the beneficiary (TBolCedente); the
// owning title list; the boleto component (TBolBoleto) and its bank facade
// (TBolBanco), which builds and forwards to the selected bank layout
// (TBolBancoClass, boleto/BolBancoClass.h).
//
// How fields are reached. A field whose write applies a rule (normalising,
// validating, recomputing other fields) and a read-only field are private,
// with a getter named like the field and a setter SetX:
//     titulo.SetNossoNumero("12.345-6");  titulo.NossoNumero();
// Every other field is a public data member with the field's name:
//     titulo.NumeroDocumento = "1234";  titulo.Sacado->NomeSacado = "Ana";
// A text that most titles leave empty (a guarantor's address, a return's
// hour of write-off) is a TBolTextoRaro (boleto/BolTextoRaro.h): a pointer's
// room until it is given a text, read as the text it holds.
// Owned parts that may be changed in place are public members (the payer,
// made on first use, is reached with ->); a part that can only be reached (a
// read-only link, the invoice list, the PIX record) has a getter. A failing
// setter raises EBolError with the user's message and leaves the stored
// value as it was.
//
// Ownership: the component owns its facade, beneficiary and title list, the
// list owns its titles, a title owns its parts; links (BolBoleto, BolBanco,
// the printing and mail components) are non-owning pointers. Nothing here is
// locked: a component and its titles are used by one thread at a time.
//
// The model lives in boleto/modelo/, one header per part: Linhas.h (lines,
// reading in parts), Arena.h (memory of parts made on first use), Partes.h
// (the parts of a title), Titulo.h, ListaTitulos.h, Cedente.h and Banco.h
// (the bank facade); this header includes them and declares the component.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iosfwd>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "boleto/BolComponente.h"
#include "boleto/BolData.h"
#include "boleto/BolEnumeracoes.h"
#include "boleto/BolMoney.h"
#include "boleto/BolTextoRaro.h"

#include "boleto/modelo/Arena.h"
#include "boleto/modelo/Banco.h"
#include "boleto/modelo/Cedente.h"
#include "boleto/modelo/Linhas.h"
#include "boleto/modelo/ListaTitulos.h"
#include "boleto/modelo/Partes.h"
#include "boleto/modelo/Titulo.h"
#include "boleto/modelo/Declaracoes.h"

namespace bol {

// ---------------------------------------------------------------------------
// The boleto component

class TBolBoleto : public TBolComponent {
 public:
  explicit TBolBoleto(std::string nome = "BolBoleto");
  // Destroys the title list, then the beneficiary, then the facade; linked
  // printing and mail components lose their link.
  ~TBolBoleto() override;

  TBolBanco& Banco() const { return *banco_; }
  TBolCedente& Cedente() const { return *cedente_; }
  TListadeBoletos& ListadeBoletos() const { return *listadeBoletos_; }

  std::string DirArqRemessa;
  std::string NomeArqRemessa;  // empty: the layout names the file
  std::string PrefixArqRemessa;
  std::string DirArqRetorno;
  std::string NomeArqRetorno;  // name, or full path
  TBolLayoutRemessa LayoutRemessa = TBolLayoutRemessa::c400;
  bool RemoveAcentosArqRemessa = false;
  bool ImprimirMensagemPadrao = true;
  bool LeCedenteRetorno = false;
  bool LerNossoNumeroCompleto = false;
  bool Homologacao = false;
  int NumeroArquivo = 0;
  TDate DataArquivo = 0;
  TDate DataCreditoLanc = 0;

  // Printing component; the link is mirrored on both sides (linking either
  // side unlinks the previous partners) and cleared when it is destroyed.
  TBolBoletoFCClass* BolBoletoFC() const { return bolBoletoFC_; }
  void SetBolBoletoFC(TBolBoletoFCClass* valor);
  // Mail component; cleared when it is destroyed.
  TBolMail* MAIL() const { return mail_; }
  void SetMAIL(TBolMail* valor);

  // Creates a title owned by ListadeBoletos, appends and returns it.
  TBolTitulo& CriarTituloNaLista();

  // A long return's titles read in parts side by side (cnab::LerTitulos).
  // How many parts a return of `linhas` lines is read in: 1 (read as a
  // whole) when the layout does not read in parts
  // (TBolBancoClass::LeRetornoEmPartes), when the titles are handed over one
  // by one (LerRetornoTituloATitulo), or for a short return; else up to the
  // processors the process may use.
  int PartesDaLeitura(std::size_t linhas) const;
  // The lines [de, ate) read in `partes` parts, each on a thread of its own
  // (the first on the calling thread). Each thread first counts, with
  // `contar(de, ate)`, the lines that open a title in an equal share of the
  // lines, and finds the first of them. A part begins at the first line
  // that opens a title in its share (the first part at `de`) and reads up
  // to where the next begins; a share that opens no title is read by the
  // part before it. The list (which must be empty) sets aside a place for
  // every title counted, and each part is read by `ler(de, ate, titulos)`,
  // with tParteDaLeitura set to its number; once all are read, their titles
  // go to the list, in order. When a part fails or makes another number of
  // titles than counted, nothing of them is kept and false is returned: the
  // list as it was.
  struct Contagem {
    std::size_t primeira;  // the first line that opens a title (the share's end if none)
    std::size_t titulos;
  };
  bool LerEmPartes(std::size_t de, std::size_t ate, int partes,
                   const std::function<Contagem(std::size_t, std::size_t)>& contar,
                   const std::function<void(std::size_t, std::size_t, TBolTitulosDaParte&)>& ler);
  // For tests and benchmarks, for the whole process: the fewest lines a
  // part is given, and the most parts (0: as many as the processors the
  // process may use), for the reading by parts and for the check of the
  // whole file after it (1: both on one thread).
  static void DefinirLeituraEmPartes(std::size_t linhasPorParte, int maximoDePartes);

  // The layout type of a bank number (637 and 643 also look at the carteira).
  // Unknown numbers: "Erro ao configurar o tipo de cobrança.\r\nNúmero do
  // Banco inválido: N".
  static TBolTipoCobranca GetTipoCobranca(int NumeroBanco, std::string_view Carteira = {});

  // The layout's mandatory-data checks, in the order name, account, account
  // digit, agency, agency digit; the first that fails raises its message.
  void ChecarDadosObrigatorios();

  // Remittance and return files (boleto/BolRemessa*.cpp).
  std::string GerarRemessa(int NumeroRemessa);
  std::string GerarRemessaStream(int NumeroRemessa, std::ostream& Stream);
  void LerRetorno(std::istream* Stream = nullptr);
  // Reads a return as LerRetorno does, handing each title to `titulo` as
  // soon as the reading has finished it (when the layout begins the next
  // one; the last once the whole file is read and checked) and keeping only
  // the title being read: a long return needs the memory of one title, not
  // of all of them. The title handed over is valid during the call only, and
  // the list is empty afterwards. The checks of the whole file (trailer,
  // grammar) come after every title but the last has been handed over: a
  // refused file throws what LerRetorno throws, and undoing what the caller
  // did with the titles handed over is the caller's. An exception of
  // `titulo` ends the reading as it is, the list emptied.
  void LerRetornoTituloATitulo(const std::function<void(const TBolTitulo&)>& titulo,
                               std::istream* Stream = nullptr);
  // The error segments W of the last CNAB 240 return read (the file's header
  // first, when there is any), decoded as the reader read them, with their
  // line numbers; empty for any other file.
  const std::vector<TBolRegistroRetorno>& RegistrosSegmentoW() const { return registrosSegmentoW_; }
  // The header and the lines `indices` (from 0) of `linhas`, the error
  // segments W the check of a CNAB 240 return found, as RegistrosSegmentoW.
  void GuardarSegmentosW(const TBolLinhasRetorno& linhas, const std::vector<std::size_t>& indices);
  // The warnings of the last return read that do not refuse it, each a
  // text for the user naming its line (a record of an annex type with the
  // shape of a title record right after a title: cnab::AnexosComFormaDeTitulo400);
  // empty for a file without any, and after a refused file.
  const std::vector<std::string>& AvisosDoRetorno() const { return avisosDoRetorno_; }
  void DefinirAvisosDoRetorno(std::vector<std::string> avisos) { avisosDoRetorno_ = std::move(avisos); }
  // Standard messages of a title.
  void AdicionarMensagensPadroes(const TBolTitulo& Titulo, TBolLinhas& Lista);
  // Printing, PDF and e-mail through the linked components. Imprimir:
  // "Nenhum componente "BolBoletoFC" associado" without a printing component,
  // "Banco não definido, impossivel listar boleto" without a bank layout, the
  // mandatory-data checks, then the printing component's Imprimir. GerarPDF
  // (returns the file's full path) and GerarHTML: the same without the bank
  // check. EnviarEmail ("Componente de e-mail não associado" without MAIL):
  // one message to the recipients of sPara (SplitRecipients in
  // boleto/BolMail.h), sMensagem as the HTML body when MAIL.IsHTML and,
  // read as text (TextoDoHtml), as the plain text; the PDF (EnviaPDF) or else
  // the HTML of the titles attached as a file under its own name, then the copies
  // and further attachments (blank lines skipped); MAIL's failures reach the
  // caller.
  void Imprimir();
  std::string GerarPDF();
  void GerarHTML();
  void EnviarEmail(std::string_view sPara, std::string_view sAssunto, const TBolLinhas& sMensagem, bool EnviaPDF,
                   const TBolLinhas* sCC = nullptr, const TBolLinhas* Anexos = nullptr);

 protected:
  void Notification(TBolComponent* removido) override;

 private:
  std::unique_ptr<TBolBanco> banco_;
  std::unique_ptr<TBolCedente> cedente_;
  std::unique_ptr<TListadeBoletos> listadeBoletos_;
  TBolBoletoFCClass* bolBoletoFC_ = nullptr;
  TBolMail* mail_ = nullptr;
  // The bytes of the latest remittance written (or the block buffer of the
  // latest return read) and the lines of the latest return: kept so that
  // the next file reuses their memory instead of the system handing it back
  // page by page (boleto/BolRemessa.cpp).
  std::string bytesArquivo_;
  std::vector<TBolRegistroRetorno> registrosSegmentoW_;
  std::vector<std::string> avisosDoRetorno_;
  // Set during LerRetornoTituloATitulo: where the title the reading finished
  // goes when the next one begins (EntregarTituloLido).
  const std::function<void(const TBolTitulo&)>* entregarTitulo_ = nullptr;
  void EntregarTituloLido();
  // The bytes of a large return file while it is read, kept for the next
  // file, their pages offered back to the system in between
  // (boleto/HugePages.h).
  std::unique_ptr<HugePageBuffer> bufferRetorno_;
};

}  // namespace bol
