// A non-owning reference to a callable: the function argument of the numerical
// routines. It costs one indirect call and never allocates, so it suits loops
// that evaluate a cheap function millions of times.
#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "numeric/D_Real.h"

namespace qc {

template <class Signature>
class FunctionRef;

template <class Result, class... Args>
class FunctionRef<Result(Args...)> {
  public:
    // Refers to callable, which must outlive every call through this reference
    // (a lambda written in the argument list lives until the call returns).
    template <class Callable>
    requires(!std::is_same_v<std::remove_cvref_t<Callable>, FunctionRef> &&
             std::is_invocable_r_v<Result, Callable&, Args...>) FunctionRef(Callable&& callable)
    noexcept  // NOLINT: implicit by design
        : object_(const_cast<void*>(static_cast<const void*>(std::addressof(callable)))),
          call_(&Invoke<std::remove_reference_t<Callable>>) {}

    Result operator()(Args... args) const { return call_(object_, std::forward<Args>(args)...); }

  private:
    template <class Callable>
    static Result Invoke(void* object, Args... args) {
        if constexpr (std::is_void_v<Result>) {
            std::invoke(*static_cast<Callable*>(object), std::forward<Args>(args)...);
        } else {
            return std::invoke(*static_cast<Callable*>(object), std::forward<Args>(args)...);
        }
    }

    void* object_;
    Result (*call_)(void*, Args...);
};

// A real function of one real variable.
using RealFunction = FunctionRef<Real(Real)>;

}  // namespace qc
