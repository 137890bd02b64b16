#pragma once
// Atom containers: a tree of atoms, each a (type, ID) pair holding bytes
// (big-endian values) or child atoms, as export settings are kept; and the
// five helpers through which every settings value is read and written.

#include "frameworks/clipsend/ClipsendTypes.h"

#include <memory>
#include <span>
#include <vector>

using QTAtomType = OSType;
using QTAtomID = int32_t;

class QTAtomContainer {
  public:
    struct Atom {
        QTAtomType type = 0;
        QTAtomID id = 1;
        std::vector<uint8_t> data;
        std::vector<std::unique_ptr<Atom>> children;
    };

    QTAtomContainer();
    QTAtomContainer(const QTAtomContainer& other);
    QTAtomContainer& operator=(const QTAtomContainer& other);

    // The container's top level; it is not an atom of its own.
    Atom& root() { return *root_; }
    const Atom& root() const { return *root_; }
    // The first child of `parent` with that type and ID, or null.
    static Atom* findChild(Atom& parent, QTAtomType type, QTAtomID id = 1);
    static const Atom* findChild(const Atom& parent, QTAtomType type, QTAtomID id = 1);
    // Appends a child holding a copy of the bytes.
    static Atom& insertChild(Atom& parent, QTAtomType type, QTAtomID id,
                             std::span<const uint8_t> data = {});

    // Big-endian bytes of a value.
    static std::vector<uint8_t> bigEndian(uint32_t value, size_t size = 4);

  private:
    std::unique_ptr<Atom> root_;
};

// A relocatable block of bytes the receiver owns.
using Handle = std::unique_ptr<std::vector<uint8_t>>;

// The atom of `atomType` (ID 1) under the root's child of `parentType`
// (ID 1), or under the root itself when there is no such child: its data
// replaced. Raises -114 when the atom is missing, -50 for no data.
void QT_AtomContainerSetParameter(QTAtomContainer& container, QTAtomType parentType,
                                  QTAtomType atomType, int32_t size, const void* data);
// The same search; the atom's data copied into the buffer. Raises -114
// when missing, -50 when its size is not `size`.
void QT_AtomContainerGetParameter(const QTAtomContainer& container, QTAtomType parentType,
                                  QTAtomType atomType, int32_t size, void* buffer);
// The same search; the data copied into the handle (resized).
void QT_AtomContainerGetParameterHandle(const QTAtomContainer& container, QTAtomType parentType,
                                        QTAtomType atomType, std::vector<uint8_t>& handle);
// Debugging prints to standard output: the atom (unless it is the root),
// then its children indented by one more tab.
void QT_AtomPrint(const QTAtomContainer& container, const QTAtomContainer::Atom& atom,
                  const char* indent);
void QT_AtomContainerPrint(const QTAtomContainer& container);
