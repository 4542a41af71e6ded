// The general functions without a database: tables of cases.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QTemporaryDir>

#include "boleto/BolData.h"
#include "data/FbValues.h"
#include "data/uFuncoes.h"

namespace {

QByteArray Ler(const QString& arquivo) {
  QFile f(arquivo);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << arquivo.toStdString();
  return f.readAll();
}

void Gravar(const QString& arquivo, const QByteArray& bytes) {
  QFile f(arquivo);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << arquivo.toStdString();
  f.write(bytes);
}

// Sets an environment variable for the life of the object.
class Ambiente {
 public:
  Ambiente(const char* nome, const QByteArray& valor)
      : nome_(nome), antes_(qgetenv(nome)), tinha_(qEnvironmentVariableIsSet(nome)) {
    if (valor.isNull())
      qunsetenv(nome);
    else
      qputenv(nome, valor);
  }
  ~Ambiente() {
    if (tinha_)
      qputenv(nome_, antes_);
    else
      qunsetenv(nome_);
  }

 private:
  const char* nome_;
  QByteArray antes_;
  bool tinha_;
};

}  // namespace

// ---- Control numbers ----

struct ControleCaso {
  const char* nome;
  const char* texto;
  const char* num;
  const char* ord;
  int filial, id, remessa;
  const char* textoLido;
};

const ControleCaso kControles[] = {
    {"cinco itens", "123456,A,1,4711,88", "123456", "A", 1, 4711, 88, "123456,A,1,4711,88"},
    {"quatro itens: forma antiga", "123456,A,1,4711", "", "", 0, 0, -1, "123456,A,1,4711"},
    {"dois itens", "123456,A", "", "", 0, 0, -2, "123456,A"},
    {"seis itens", "1,A,1,2,3,4", "", "", 0, 0, -2, "1,A,1,2,3,4"},
    {"vazio", "", "", "", 0, 0, -2, ""},
    {"brancos em volta", "  123456,A,1,4711,88 \t", "123456", "A", 1, 4711, 88, "123456,A,1,4711,88"},
    {"brancos dentro ficam", "123456, B ,2,10,7", "123456", " B ", 2, 10, 7, "123456, B ,2,10,7"},
    {"item entre aspas", "\"12,34\",A,1,5,6", "12,34", "A", 1, 5, 6, "\"12,34\",A,1,5,6"},
    {"filial não numérica: não é nosso", "123456,A,X,4711,88", "", "", 0, 0, -2, "123456,A,X,4711,88"},
    {"remessa vazia: não é nosso", "123456,A,1,4711,", "", "", 0, 0, -2, "123456,A,1,4711,"},
    {"texto de outro sistema", "PEDIDO 998877", "", "", 0, 0, -2, "PEDIDO 998877"},
    {"forma RM sem banco: não decodificada", "RM00001234", "", "", 0, 0, -2, "RM00001234"},
};

TEST(NumeroControle, TheThreeFormsFromText) {
  for (const auto& c : kControles) {
    const TNumeroControle nc = LerNumeroControle(QString::fromUtf8(c.texto));
    EXPECT_EQ(nc.Num, QString::fromUtf8(c.num)) << c.nome;
    EXPECT_EQ(nc.Ord, QString::fromUtf8(c.ord)) << c.nome;
    EXPECT_EQ(nc.Filial, c.filial) << c.nome;
    EXPECT_EQ(nc.ID, c.id) << c.nome;
    EXPECT_EQ(nc.Remessa, c.remessa) << c.nome;
    EXPECT_EQ(nc.Texto, QString::fromUtf8(c.textoLido)) << c.nome;
    EXPECT_TRUE(nc.NossoNumero.isEmpty()) << c.nome;
  }
}

// The compact form banks 136 and 336 carry in the document number: "RM" and
// the eight-digit key of the remittance row.
TEST(NumeroControle, DocumentNumberOfTheCompactForm) {
  struct {
    const char* texto;
    int chave;
  } casos[] = {
      {"RM00001234", 1234},
      {"RM12345678", 12345678},
      // Only as the export writes it: "RM" and exactly eight digits.
      {"RM123456789", 0},
      {"RM12345678X", 0},
      {"RM1234567899", 0},
      {"RM1234", 0},
      {"RM42", 0},
      {"RM00000000", 0},
      {"RM1234١678", 0},  // a digit of another script
      {"RM", 0},
      {"RM0000ABCD", 0},
      {"RM-0000001", 0},
      {"rm00001234", 0},  // the prefix is upper case
      {"XRM00001234", 0},
      {"123456,A,1,4711,88", 0},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(ChaveControleRM(c.texto), c.chave) << c.texto;
    int chave = -1;
    LerNumeroControle(c.texto, &chave);
    EXPECT_EQ(chave, c.chave) << c.texto;
  }
  int chave = -1;
  LerNumeroControle("  RM00000077  ", &chave);
  EXPECT_EQ(chave, 77);  // trimmed first
}

// ---- Business days ----

TEST(SomarDiasUteis, StepsOverWeekends) {
  struct {
    const char* nome;
    int dias;
    QDate de, ate;
  } casos[] = {
      {"sexta + 1 = segunda", 1, {2024, 3, 1}, {2024, 3, 4}},
      {"sábado + 2 = terça", 2, {2024, 3, 2}, {2024, 3, 5}},
      {"domingo + 1 = segunda", 1, {2024, 3, 3}, {2024, 3, 4}},
      {"segunda + 5 = segunda seguinte", 5, {2024, 3, 4}, {2024, 3, 11}},
      {"quarta + 3 = segunda", 3, {2024, 3, 6}, {2024, 3, 11}},
      {"zero fica", 0, {2024, 3, 2}, {2024, 3, 2}},
      {"negativo fica", -4, {2024, 3, 6}, {2024, 3, 6}},
      {"feriado conta como dia útil", 1, {2024, 12, 24}, {2024, 12, 25}},
      {"virada de ano", 2, {2024, 12, 31}, {2025, 1, 2}},
  };
  for (const auto& c : casos) EXPECT_EQ(SomarDiasUteis(c.dias, c.de), c.ate) << c.nome;
}

TEST(SomarDiasUteis, KeepsTheTimeOfDay) {
  const QDateTime sexta(QDate(2024, 3, 1), QTime(14, 30, 15));
  EXPECT_EQ(SomarDiasUteis(1, sexta), QDateTime(QDate(2024, 3, 4), QTime(14, 30, 15)));
  EXPECT_EQ(SomarDiasUteis(0, sexta), sexta);
}

// Every start day of two years and every count up to 15, against a count of
// weekdays made with the boleto model's own day-of-week.
TEST(SomarDiasUteis, CountsWeekdaysExhaustively) {
  auto util = [](const QDate& d) { return bol::DayOfWeekIso(ToBolDate(d)) <= 5; };
  const QDate inicio(2023, 1, 1);
  for (int d = 0; d < 731; ++d) {
    const QDate de = inicio.addDays(d);
    for (int n = 1; n <= 15; ++n) {
      const QDate ate = SomarDiasUteis(n, de);
      ASSERT_TRUE(util(ate)) << de.toString().toStdString() << " + " << n;
      int uteis = 0;
      for (QDate x = de.addDays(1); x <= ate; x = x.addDays(1)) uteis += util(x);
      ASSERT_EQ(uteis, n) << de.toString().toStdString() << " + " << n;
    }
  }
}

// ---- Accent removal and text cleaning ----

TEST(Texto, TirarAcentosReplacesItsTwentyEightLetters) {
  struct {
    const char* in;
    const char* out;
  } casos[] = {
      {"àâêôûãõáéíóúçüÀÂÊÔÛÃÕÁÉÍÓÚÇÜ", "aaeouaoaeioucuAAEOUAOAEIOUCU"},
      {"São Paulo - Ceará", "Sao Paulo - Ceara"},
      {"èìòùñÑäö ºª§", "èìòùñÑäö ºª§"},  // outside the table: unchanged
      {"", ""},
  };
  for (const auto& c : casos)
    EXPECT_EQ(TirarAcentos(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(Texto, RemoverAcentosFollowsItsList) {
  struct {
    const char* in;
    const char* out;
  } casos[] = {
      {"áÁâÂãÃàÀéÉêÊíÍóÓõÕôÔúÚüÜçÇ", "aAaAaAaAeEeEiIoOoOoOuUuUcC"},
      {"Nº 5, 2ª via", "No 5, 2a via"},
      {"§ 3º", "Par. 3o"},
      {"d´água", "dagua"},
      {"èìòùñ€\t", "èìòùñ€\t"},  // not in the list: unchanged
  };
  for (const auto& c : casos)
    EXPECT_EQ(RemoverAcentos(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(Texto, LimparTextoDropsControlsAndDoubledBlanks) {
  struct {
    const char* nome;
    const char* in;
    const char* out;
  } casos[] = {
      {"brancos à esquerda somem", "   abc", "abc"},
      {"CR vira branco", "linha1\r\nlinha2", "linha1 linha2"},
      {"CR depois de branco some", "a \r\nb", "a b"},
      {"tab e LF somem", "a\tb\nc", "abc"},
      {"nunca dois brancos", "a    b", "a b"},
      {"branco final fica", "a  ", "a "},
      {"acentos pela lista", "Ação  nº\r1", "Acao no 1"},
      {"CR inicial some", "\rx", "x"},
  };
  for (const auto& c : casos)
    EXPECT_EQ(LimparTexto(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.nome;
}

TEST(Texto, SmallFilters) {
  EXPECT_EQ(RemoverEspacosDuplos("  a   b  c "), "a b c");
  EXPECT_EQ(RemoverEspacosDuplos("\t a \n"), "a");
  EXPECT_EQ(TruncarTexto("abcdef", 3), "abc");
  EXPECT_EQ(TruncarTexto("ab", 5), "ab");
  EXPECT_EQ(TruncarTexto("ab", 0), "");
  EXPECT_EQ(TruncarTexto(QString::fromUtf8("Ação"), 2), QString::fromUtf8("Aç"));
  EXPECT_EQ(TruncarTexto(QString::fromUtf8("a😀b"), 2),
            QString::fromUtf8("a😀"));  // a character, not a code unit

  EXPECT_EQ(IndiceLetra(u'b'), 2);
  EXPECT_EQ(IndiceLetra(u'B'), 2);
  EXPECT_EQ(IndiceLetra(u'A'), 1);
  EXPECT_EQ(IndiceLetra(u'z'), 26);

  for (char16_t c : {u'0', u'5', u'9', char16_t(8)}) {
    QChar k(c);
    SomenteNumeros(k);
    EXPECT_EQ(k, QChar(c));
  }
  for (char16_t c : {u'a', u' ', u'-', u',', char16_t(13)}) {
    QChar k(c);
    SomenteNumeros(k);
    EXPECT_EQ(k, QChar(0)) << static_cast<int>(c);
  }
}

TEST(Texto, SepararTexto) {
  QStringList l{"antes"};
  SepararTexto("a;;b;", u';', l);
  EXPECT_EQ(l, (QStringList{"antes", "a", "", "b"}));  // appended, not cleared

  QStringList m;
  SepararTexto(" x , y ,z", u',', m);
  EXPECT_EQ(m, (QStringList{"x", "y", "z"}));

  QStringList n;
  SepararTexto("", u';', n);
  EXPECT_TRUE(n.isEmpty());

  QStringList o;
  SepararTexto(";", u';', o);
  EXPECT_EQ(o, QStringList{""});
}

TEST(Texto, ArraySearches) {
  EXPECT_EQ(IndiceInteiro({5, 7, 5}, 5), 0);
  EXPECT_EQ(IndiceInteiro({5, 7, 5}, 7), 1);
  EXPECT_EQ(IndiceInteiro({}, 7), -1);
  EXPECT_EQ(IndiceTexto({"06", "02", "6"}, "6"), 2);
  EXPECT_EQ(IndiceTexto({"abc"}, "ABC"), -1);  // case-sensitive
}

// ---- URL encoding ----

TEST(CodificarUrl, EncodesUtf8AndTheReservedFew) {
  struct {
    const char* in;
    const char* out;
  } casos[] = {
      {"RUA DO SOL", "RUA%20DO%20SOL"},
      {"AL/Maceió/RUA DO SOL", "AL/Macei%C3%B3/RUA%20DO%20SOL"},
      {"a/b?c=d&e", "a/b?c=d&e"},
      {"#%*<>[]", "%23%25%2A%3C%3E%5B%5D"},
      {"São João", "S%C3%A3o%20Jo%C3%A3o"},
      {"€", "%E2%82%AC"},
      {"\t\x7F", "%09%7F"},
      {"ABCxyz019-._~!$'()+,;:@", "ABCxyz019-._~!$'()+,;:@"},
      {"", ""},
  };
  for (const auto& c : casos)
    EXPECT_EQ(CodificarUrl(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

// ---- UTF-8 of return files ----

TEST(Utf8, ValidSequences) {
  struct {
    const char* nome;
    QByteArray bytes;
    bool valido;
  } casos[] = {
      {"vazio", "", true},
      {"ASCII", "02RETORNO01COBRANCA\r\n", true},
      {"dois bytes", "A\xC3\xA7\xC3\xA3o", true},
      {"três bytes", "\xE2\x82\xAC", true},
      {"quatro bytes", "\xF0\x9F\x98\x80", true},
      {"Windows-1252", "A\xE7\xE3o", false},
      {"continuação solta", "\x80", false},
      {"cortado no fim", "abc\xC3", false},
      {"três bytes cortados", "\xE2\x82", false},
      {"continuação errada",
       "\xC3"
       "A",
       false},
      {"byte inicial inválido", "\xF8\x80\x80\x80\x80", false},
  };
  for (const auto& c : casos) EXPECT_EQ(TextoUTF8Valido(c.bytes), c.valido) << c.nome;
}

TEST(Utf8, ReturnFileConversion) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  struct {
    const char* nome;
    QByteArray antes;
    QByteArray depois;
  } casos[] = {
      {"ASCII: só os fins de linha", "02RETORNO\n1TITULO\n9", "02RETORNO\r\n1TITULO\r\n9\r\n"},
      {"ASCII já em CR LF fica igual", "A\r\nB\r\n", "A\r\nB\r\n"},
      {"UTF-8 vira Windows-1252", "Ação\r\nJoão\n", "A\xE7\xE3o\r\nJo\xE3o\r\n"},
      {"marca de ordem UTF-8 sai", "\xEF\xBB\xBFOl\xC3\xA1\n", "Ol\xE1\r\n"},
      {"Windows-1252 fica como está", "A\xE7\xE3o\n", "A\xE7\xE3o\n"},
      {"vazio fica vazio", "", ""},
  };
  for (const auto& c : casos) {
    const QString arquivo = dir.filePath("retorno.ret");
    Gravar(arquivo, c.antes);
    EXPECT_EQ(ArquivoUTF8(arquivo), TextoUTF8Valido(c.antes)) << c.nome;
    ConverterArquivoUTF8(arquivo);
    EXPECT_EQ(Ler(arquivo), c.depois) << c.nome;
  }
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"retorno.ret"});  // nothing left aside
}

TEST(Utf8, MissingFileIsAnError) {
  QTemporaryDir dir;
  EXPECT_THROW(ConverterArquivoUTF8(dir.filePath("nao-existe.ret")), EDatabaseError);
  EXPECT_THROW(ArquivoUTF8(dir.filePath("nao-existe.ret")), EDatabaseError);
}

// ---- Folders ----

TEST(Pastas, PastaGravavelLeavesTheUsersFilesAlone) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  Gravar(dir.filePath("remessa.txt"), "arquivo do usuário");
  EXPECT_TRUE(PastaGravavel(dir.path()));
  EXPECT_TRUE(PastaGravavel(dir.path() + "/"));
  EXPECT_EQ(Ler(dir.filePath("remessa.txt")), QByteArray("arquivo do usuário"));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"remessa.txt"});

  EXPECT_FALSE(PastaGravavel(dir.filePath("nao-existe")));
  EXPECT_FALSE(PastaGravavel(dir.filePath("remessa.txt")));  // a file, not a folder
}

// A station killed while it tests the folder must leave nothing there that a
// transfer program would send to the bank: where the filesystem allows, the
// test's file never gets a name in the folder.
TEST(Pastas, PastaGravavelNamesNoFileInTheFolder) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QByteArray pasta = QFile::encodeName(dir.path());
  if (const int fd = ::open(pasta.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600); fd >= 0)
    ::close(fd);
  else
    GTEST_SKIP() << "o sistema de arquivos de " << pasta.constData() << " não tem arquivos sem nome";
  const int in = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(in, 0);
  ASSERT_GE(::inotify_add_watch(in, pasta.constData(), IN_CREATE | IN_MOVED_TO), 0);
  int erro = -1;
  EXPECT_TRUE(PastaGravavel(dir.path(), &erro));
  EXPECT_EQ(erro, 0);
  alignas(inotify_event) char eventos[4096];
  const ssize_t n = ::read(in, eventos, sizeof eventos);
  QStringList criados;
  for (ssize_t p = 0; p < n;) {
    const auto* e = reinterpret_cast<const inotify_event*>(eventos + p);
    criados << QString::fromLocal8Bit(e->len ? e->name : "");
    p += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
  }
  ::close(in);
  EXPECT_TRUE(criados.isEmpty()) << criados.join(QLatin1Char(' ')).toStdString();
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
}

TEST(Pastas, ProgramAndDataFolders) {
  const QString exe = DiretorioExe();
  EXPECT_FALSE(exe.endsWith('/'));
  EXPECT_TRUE(QFileInfo::exists(exe + "/test_data_funcoes")) << exe.toStdString();

  {
    Ambiente proprio("COBRANCA_DATA", "/srv/cobranca/");
    EXPECT_EQ(DiretorioDados(), "/srv/cobranca");
  }
  {
    Ambiente proprio("COBRANCA_DATA", QByteArray());
    Ambiente xdg("XDG_DATA_HOME", "/tmp/xdg-dados");
    EXPECT_EQ(DiretorioDados(), "/tmp/xdg-dados/cobranca");
  }
  {
    Ambiente proprio("COBRANCA_DATA", QByteArray());
    Ambiente xdg("XDG_DATA_HOME", "relativo");
    EXPECT_EQ(DiretorioDados(), QDir::homePath() + "/.local/share/cobranca");
  }
}

// ---- ERP password ----

TEST(FormatarSenha, EncodesThirtyBytes) {
  struct {
    const char* nome;
    QByteArray usuario, senha;
    QByteArray esperado;
  } casos[] = {
      {"um caractere cada", "a", "b",
       QByteArray::fromHex("c3c4c2c3c4c2c4c2c2c3c3c4c3c3c3c3c3c3c3c3c2c3c4c3c3c3c3c4c2c3")},
      {"usuário e senha comuns", "ADMIN", "senha123",
       QByteArray::fromHex("a48dcdb4cf9bcf9bcdb4a48d85c665d665d685c68fd88dd891d696cf8fc9")},
      // 0x80 is the euro sign: its UTF-16 code unit 0x20AC enters the sum.
      {"bytes acima de 127", "JOSE", "\x80\xE7x",
       QByteArray::fromHex("d3943131c7ffc7d33131ff945fcbf199c5995fcbf6939467a2c298c7ca99")},
  };
  for (const auto& c : casos) {
    const QByteArray r = FormatarSenha(c.usuario, c.senha);
    EXPECT_EQ(r.size(), 30) << c.nome;
    EXPECT_EQ(r.toHex(), c.esperado.toHex()) << c.nome;
  }
}

TEST(FormatarSenha, EmptyUserOrPasswordIsRefused) {
  try {
    FormatarSenha("", "x");
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "Usuário inválido para formatação da senha");
  }
  try {
    FormatarSenha("x", "");
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "Senha inválida para formatação da senha");
  }
}

// ---- Versions ----

TEST(Versoes, VersaoMaiorComparesNumbers) {
  struct {
    const char* a;
    const char* b;
    bool maior;
  } casos[] = {
      {"2.1.10", "2.1.9", true}, {"2.1.9", "2.1.10", false}, {"2.1.9", "2.1.9", false},
      {"3.0.0", "2.9.9", true},  {"2.10.0", "2.9.99", true}, {"1.9.9", "2.0.0", false},
      {"2", "3", false},  // the majors decide: the missing parts are never read
  };
  for (const auto& c : casos) EXPECT_EQ(VersaoMaior(c.a, c.b), c.maior) << c.a << " > " << c.b;
  EXPECT_THROW(VersaoMaior("2.1", "2.1.0"), EDatabaseError);
  EXPECT_THROW(VersaoMaior("x.1.1", "1.1.1"), EDatabaseError);
  EXPECT_THROW(VersaoMaior("", "1.0.0"), EDatabaseError);
}

TEST(Versoes, VersaoArquivoReadsTheFixedVersionInformation) {
  QTemporaryDir dir;
  // A version resource as a Windows program carries it: header, the UTF-16
  // key "VS_VERSION_INFO", padding to 32 bits, then the fixed information
  // (signature, structure version, file version 5.2.7.9).
  QByteArray recurso = "MZ" + QByteArray(100, '\x01');
  recurso += QByteArray::fromHex("740334000000");  // lengths and type
  for (char c : QByteArray("VS_VERSION_INFO")) recurso += QByteArray(1, c) + QByteArray(1, '\0');
  recurso += QByteArray(2, '\0');  // the key's terminator
  recurso += QByteArray(2, '\0');  // padding
  recurso += QByteArray::fromHex(
      "bd04effe"
      "00000100"
      "02000500"
      "09000700");
  recurso += QByteArray(40, '\0');
  Gravar(dir.filePath("programa.exe"), recurso);
  EXPECT_EQ(VersaoArquivo(dir.filePath("programa.exe")), "5.2.7");
  // The file is read in blocks of 1 MiB: the key, or what follows it, cut
  // by a block's end is still found.
  const qsizetype bloco = 1 << 20, inicioChave = 2 + 100 + 6;
  for (const qsizetype antes :
       {bloco - inicioChave - 10, bloco - inicioChave - 33, bloco - inicioChave - 40, bloco - inicioChave}) {
    Gravar(dir.filePath("grande.exe"), QByteArray(antes, 'x') + recurso);
    EXPECT_EQ(VersaoArquivo(dir.filePath("grande.exe")), "5.2.7") << antes;
  }

  Gravar(dir.filePath("programa-linux"),
         "\x7F"
         "ELF sem recurso de versão");
  EXPECT_EQ(VersaoArquivo(dir.filePath("programa-linux")), "");
  EXPECT_EQ(VersaoArquivo(dir.filePath("nao-existe")), "");
}

// ---- Generators known to the program ----

TEST(Generators, OnlyKnownNames) {
  EXPECT_TRUE(GeneratorConhecido("COD_REMESSA_COBRANCA_DUPL"));
  EXPECT_TRUE(GeneratorConhecido("Lancto"));  // letter case is ignored, as the database does
  EXPECT_FALSE(GeneratorConhecido("RDB$DATABASE"));
  EXPECT_FALSE(GeneratorConhecido("COD_RC,1) FROM RDB$DATABASE; --"));
  // Refused before any SQL is sent: the connection is not even open.
  EXPECT_THROW(ProximoValorGenerator("X) CODIGO FROM RDB$DATABASE --", QSqlDatabase()), EDatabaseError);
}

// ---- System proxy ----

TEST(Proxy, FromTheEnvironment) {
  struct {
    const char* nome;
    QStringList variaveis;
    bool existe;
    const char* host;
    int porta;
    const char* usuario;
    const char* senha;
  } casos[] = {
      {"nada", {}, false, "", 0, "", ""},
      {"vazio", {"http_proxy="}, false, "", 0, "", ""},
      {"URL com porta", {"http_proxy=http://proxy:3128/"}, true, "proxy", 3128, "", ""},
      {"sem esquema", {"http_proxy=proxy:8080"}, true, "proxy", 8080, "", ""},
      {"só o host", {"HTTP_PROXY=proxy"}, true, "proxy", 80, "", ""},
      {"https primeiro", {"http_proxy=http://a:1", "https_proxy=http://b:2"}, true, "b", 2, "", ""},
      {"credenciais",
       {"https_proxy=http://maria:s%40nha@proxy.local:3128"},
       true,
       "proxy.local",
       3128,
       "maria",
       "s@nha"},
  };
  for (const auto& c : casos) {
    QProcessEnvironment env;
    for (const QString& v : c.variaveis) env.insert(v.section('=', 0, 0), v.section('=', 1));
    const auto proxy = LerProxySistema(env);
    ASSERT_EQ(proxy.has_value(), c.existe) << c.nome;
    if (!proxy) continue;
    EXPECT_EQ(proxy->Host, c.host) << c.nome;
    EXPECT_EQ(proxy->Porta, c.porta) << c.nome;
    EXPECT_EQ(proxy->Usuario, c.usuario) << c.nome;
    EXPECT_EQ(proxy->Senha, c.senha) << c.nome;
  }
}

// ---- JSON ----

TEST(Json, ParseAndPairs) {
  const auto obj = ParseJSON(R"({"success": true, "impressao2via": "1"})");
  ASSERT_TRUE(obj && obj->isObject());
  EXPECT_TRUE(JSONHasPair(obj->toObject(), "success"));
  EXPECT_FALSE(JSONHasPair(obj->toObject(), "Success"));
  EXPECT_EQ(obj->toObject().value("impressao2via").toString(), "1");

  const auto ok = ParseJSON(R"("ok")");
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->toString(), "ok");
  const auto lista = ParseJSON("[1, 2]");
  ASSERT_TRUE(lista && lista->isArray());
  EXPECT_EQ(lista->toArray().size(), 2);
  const auto numero = ParseJSON(" 12 ");
  ASSERT_TRUE(numero);
  EXPECT_EQ(numero->toInt(), 12);
  const auto nulo = ParseJSON("null");
  ASSERT_TRUE(nulo);
  EXPECT_TRUE(nulo->isNull());

  for (const char* invalido : {"", "{", "ok", "1, 2", "1] [2", "{\"a\":1} x", "<html>erro</html>"})
    EXPECT_FALSE(ParseJSON(invalido)) << invalido;
}
