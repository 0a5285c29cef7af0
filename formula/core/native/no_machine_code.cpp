// What a program has where the machine code is not built (no JIT assembler, another processor):
// no code, and every run goes through the steps.

#include "formula/core/native/emitter.h"

#ifndef MARLITH_NATIVE_X87

namespace marlith {

class NativeSteps {};

std::shared_ptr<NativeSteps> EvalProgram::Translate(const EvalProgram&, int, int& wanted) {
    wanted = 0;
    return nullptr;
}

std::size_t EvalProgram::NativeCacheBytes() { return 0; }

void EvalProgram::ClearNativeCache() {}

std::int64_t EvalProgram::Translations() { return 0; }

EvalProgram::NativeEntry EvalProgram::EntryOf(const NativeSteps&) { return nullptr; }

EvalProgram::NativeEntry EvalProgram::SimpsonEntryOf(const NativeSteps&) { return nullptr; }

bool EvalProgram::LoadsLetters(const NativeSteps&) { return false; }

bool EvalProgram::IsLeaf(const NativeSteps&) { return false; }

EvalProgram::NativeRegisters EvalProgram::RegistersOf(const NativeSteps&) { return {}; }

bool EvalProgram::NativeAvailable() { return false; }

std::unique_ptr<NativeHeunStep> NativeHeunStep::Make(const std::array<Part, 3>&, const Rules&) { return nullptr; }

NativeHeunStep::~NativeHeunStep() = default;

}  // namespace marlith

#endif
