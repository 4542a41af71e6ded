// The start-up's occurrence-catalogue step: when it imports and loads.
#include <gtest/gtest.h>

#include "app/Inicializacao.h"
#include "data/DPrinc.h"
#include "tests/app/AppTestSupport.h"

namespace {

// A data module whose catalogue calls are recorded and answered from the test.
class TdmCatalogo : public TdmPrinc {
 public:
  TdmCatalogo(const TSettings& s, QString local, QString online)
      : TdmPrinc(s), local_(std::move(local)), online_(std::move(online)) {}
  QString versaoOcorrencias() override {
    chamadas.push_back("local");
    return local_;
  }
  // Records "online". In the "no local catalogue" case this is never called, so an empty local
  // version goes straight to the import without asking for the online one.
  QString versaoOcorrenciasOnline() override {
    chamadas.push_back("online");
    return online_;
  }
  // Always reports success. Every case expects the quiet form "importar", so the start-up imports
  // without messages.
  bool ImportarOcorrencias(bool mensagens) override {
    chamadas.push_back(mensagens ? "importar com mensagens" : "importar");
    return true;
  }
  // Each case expects this only right after an import, never on its own.
  void carregarOcorrencias() override { chamadas.push_back("carregar"); }

  std::vector<std::string> chamadas;

 private:
  QString local_;
  QString online_;
};

// Records "local" before answering, so each expected call list also shows that the local version
// is asked for first.
TEST(AtualizarCatalogoOcorrencias, ImportsWhenThereIsNoLocalVersionOrANewerOne) {
  using V = std::vector<std::string>;
  struct Caso {
    const char* nome;
    const char* local;
    const char* online;
    V chamadas;
  };
  // "1.0.10" against "1.0.3" imports, so versions compare part by part as numbers, not as text. An
  // empty online version imports nothing, just as an equal or older one does.
  const Caso casos[] = {
      {"no local catalogue", "", "1.0.4", {"local", "importar", "carregar"}},
      {"same version", "1.0.3", "1.0.3", {"local", "online"}},
      {"newer online", "1.0.3", "1.0.10", {"local", "online", "importar", "carregar"}},
      {"older online", "1.0.3", "1.0.2", {"local", "online"}},
      {"online unknown", "1.0.3", "", {"local", "online"}},
  };
  const TSettings s = testprinc::SettingsTeste();
  for (const Caso& c : casos) {
    // Each case gets a fresh module, so its call list starts empty.
    TdmCatalogo dm(s, c.local, c.online);
    AtualizarCatalogoOcorrencias(dm);
    EXPECT_EQ(dm.chamadas, c.chamadas) << c.nome;
  }
}

}  // namespace
