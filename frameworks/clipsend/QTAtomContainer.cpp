/*
 * Implements the atom tree and the helpers that read, replace and print settings in it. Each atom
 * owns its children, so copying a container clones everything below its root. The get and set
 * helpers share one search, which looks under the parent type first and falls back to the root.
 * They raise when an atom is missing, so an atom has to be inserted with insertChild before its
 * value can be set.
 */
#include "frameworks/clipsend/QTAtomContainer.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Children are held by unique_ptr, which cannot be copied, so each one is cloned by recursion.
std::unique_ptr<QTAtomContainer::Atom> copyOf(const QTAtomContainer::Atom& atom) {
    auto out = std::make_unique<QTAtomContainer::Atom>();
    out->type = atom.type;
    out->id = atom.id;
    out->data = atom.data;
    for (const auto& child : atom.children) out->children.push_back(copyOf(*child));
    return out;
}

// The parent of a settings value: the root's child of that type, or the root.
const QTAtomContainer::Atom* parameterAtom(const QTAtomContainer& container, QTAtomType parentType,
                                           QTAtomType atomType) {
    const QTAtomContainer::Atom* parent = QTAtomContainer::findChild(container.root(), parentType);
    // The fallback applies only when the parent is missing. A parent that exists without the
    // wanted atom gives null, even if the root holds an atom of that type.
    if (!parent) parent = &container.root();
    return QTAtomContainer::findChild(*parent, atomType);
}

} // namespace

QTAtomContainer::QTAtomContainer() : root_(std::make_unique<Atom>()) {}

QTAtomContainer::QTAtomContainer(const QTAtomContainer& other) : root_(copyOf(*other.root_)) {}

QTAtomContainer& QTAtomContainer::operator=(const QTAtomContainer& other) {
    // The new tree is complete before the old one is released, so running out of memory during the
    // copy leaves this container as it was.
    if (this != &other) root_ = copyOf(*other.root_);
    return *this;
}

QTAtomContainer::Atom* QTAtomContainer::findChild(Atom& parent, QTAtomType type, QTAtomID id) {
    for (auto& child : parent.children)
        if (child->type == type && child->id == id) return child.get();
    return nullptr;
}

const QTAtomContainer::Atom* QTAtomContainer::findChild(const Atom& parent, QTAtomType type,
                                                        QTAtomID id) {
    for (const auto& child : parent.children)
        if (child->type == type && child->id == id) return child.get();
    return nullptr;
}

// Does not look for an existing atom of the same type and ID; findChild would keep returning the
// earlier one. The returned reference survives later insertions, since only the pointers move, not
// the atoms.
QTAtomContainer::Atom& QTAtomContainer::insertChild(Atom& parent, QTAtomType type, QTAtomID id,
                                                    std::span<const uint8_t> data) {
    auto atom = std::make_unique<Atom>();
    atom->type = type;
    atom->id = id;
    atom->data.assign(data.begin(), data.end());
    parent.children.push_back(std::move(atom));
    return *parent.children.back();
}

std::vector<uint8_t> QTAtomContainer::bigEndian(uint32_t value, size_t size) {
    std::vector<uint8_t> out(size);
    // With size 2, 0x1234 gives 12 then 34. A size below 4 drops the high bytes; it must not
    // exceed 4, as the shift would reach the width of the value.
    for (size_t i = 0; i < size; ++i) out[i] = uint8_t(value >> (8 * (size - 1 - i)));
    return out;
}

void QT_AtomContainerSetParameter(QTAtomContainer& container, QTAtomType parentType,
                                  QTAtomType atomType, int32_t size, const void* data) {
    auto* atom = const_cast<QTAtomContainer::Atom*>(parameterAtom(container, parentType, atomType));
    if (!atom) Clipsend::raiseInFunction(kClipsendNotFound, "QT_AtomContainerSetParameter");
    // Size 0 with null data is allowed and empties the atom. The atom takes the new size, whatever
    // it held before.
    if (size < 0 || (size > 0 && !data))
        Clipsend::raiseInFunction(kClipsendParamError, "QT_AtomContainerSetParameter");
    const auto* bytes = static_cast<const uint8_t*>(data);
    atom->data.assign(bytes, bytes + size);
}

void QT_AtomContainerGetParameter(const QTAtomContainer& container, QTAtomType parentType,
                                  QTAtomType atomType, int32_t size, void* buffer) {
    const auto* atom = parameterAtom(container, parentType, atomType);
    if (!atom) Clipsend::raiseInFunction(kClipsendNotFound, "QT_AtomContainerGetParameter");
    // The sizes must match exactly: asking for 2 bytes of a 4-byte value raises instead of
    // truncating.
    if (size < 0 || atom->data.size() != size_t(size) || (size > 0 && !buffer))
        Clipsend::raiseInFunction(kClipsendParamError, "QT_AtomContainerGetParameter");
    if (size > 0) std::memcpy(buffer, atom->data.data(), size_t(size));
}

void QT_AtomContainerGetParameterHandle(const QTAtomContainer& container, QTAtomType parentType,
                                        QTAtomType atomType, std::vector<uint8_t>& handle) {
    const auto* atom = parameterAtom(container, parentType, atomType);
    if (!atom) Clipsend::raiseInFunction(kClipsendNotFound, "QT_AtomContainerGetParameterHandle");
    handle = atom->data;
}

void QT_AtomPrint(const QTAtomContainer& container, const QTAtomContainer::Atom& atom,
                  const char* indent) {
    // The root is recognised by its address, because it has no type or ID worth printing.
    if (&atom != &container.root())
        std::printf("%s+++ atom type: '%s', ID: %d +++\n", indent, fourCCText(atom.type).c_str(),
                    int(atom.id));
    const std::string deeper = std::string(indent) + "\t";
    for (const auto& child : atom.children) QT_AtomPrint(container, *child, deeper.c_str());
}

void QT_AtomContainerPrint(const QTAtomContainer& container) {
    std::printf("+++ atom container +++\n");
    QT_AtomPrint(container, container.root(), "");
}
