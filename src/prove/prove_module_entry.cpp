// The entry point of the proof module (cellform-prove.so), loaded by proof/prove_module on first use.
#include <exception>
#include <new>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "proof/prove_module.h"
#include "prove/prove.h"

extern "C" __attribute__((visibility("default"))) cellform::prove::ModuleOutcome cellform_prove(
    const cellform::BitMatrix* matrix, const cellform::Grouping* incumbent,
    const cellform::prove::ProveOptions* options, cellform::prove::ProveResult* result, std::string* error) {
    using cellform::prove::ModuleOutcome;
    // Exceptions stay inside the module: the caller gets their kind and reason.
    try {
        *result = cellform::prove::Prove(*matrix, *incumbent, *options);
        return ModuleOutcome::Done;
    } catch (const std::invalid_argument& e) {
        *error = e.what();
        return ModuleOutcome::BadInput;
    } catch (const cellform::prove::EngineError& e) {
        *error = e.what();
        return ModuleOutcome::EngineFailed;
    } catch (const std::bad_alloc&) {
        return ModuleOutcome::OutOfMemory;
    } catch (const std::exception& e) {
        *error = e.what();
    } catch (...) {
        *error = "the proof engine failed";
    }
    return ModuleOutcome::Failed;
}

// The type the loader expects.
static_assert(std::is_same_v<decltype(&cellform_prove), cellform::prove::ProveModuleEntry>);
