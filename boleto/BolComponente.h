#pragma once
// The small part of a component model that the boleto model needs: a name,
// and destruction notices between linked components. Ownership itself is
// plain C++ (an owner holds its parts by std::unique_ptr); a link between two
// components that do not own each other is a raw pointer that is cleared when
// the other side is destroyed.
#include <string>
#include <vector>

namespace bol {

class TBolComponent {
 public:
  explicit TBolComponent(std::string nome = {}) : Name(std::move(nome)) {}
  // Tells every component that watches this one (Notification) before going.
  virtual ~TBolComponent();
  TBolComponent(const TBolComponent&) = delete;
  TBolComponent& operator=(const TBolComponent&) = delete;

  std::string Name;

  // From now on `outro` and this component tell each other when they are
  // destroyed (the notice goes both ways, as links usually do).
  void FreeNotification(TBolComponent* outro);
  // Ends the notices between `outro` and this component.
  void RemoveFreeNotification(TBolComponent* outro);

 protected:
  // `removido` is being destroyed: drop every link to it.
  virtual void Notification(TBolComponent* removido) { (void)removido; }

 private:
  std::vector<TBolComponent*> observadores_;
};

}  // namespace bol
