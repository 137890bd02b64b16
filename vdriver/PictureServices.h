#pragma once
// What the media driver layer needs of the picture documents: the page
// objects it moves and the picture file it stores their paths in. The
// picture documents implement these; tests use fakes. The kinds' views
// share one page-object view (a virtual base), so that one page object
// class can be both a page object and its kind's view.

#include <cstdint>

struct FlashMovieRecord;

namespace Pictorion {

class RPathAnimationsRegistry;

// A page object of a picture.
class RPageObjectView {
  public:
    virtual ~RPageObjectView() = default;
    // Resource type (four-character code) and id (-1 when none).
    virtual uint32_t GetResourceType() const = 0;
    virtual int16_t GetResourceId() const = 0;
    // The rectangle as two packed points, top-left and bottom-right.
    virtual void GetRect(int32_t* topLeft, int32_t* bottomRight) const = 0;
    virtual void SetRect(int32_t topLeft, int32_t bottomRight) = 0;
    virtual bool IsPathAnimated() const = 0;
    // Sets the flag that the object moves along a path.
    virtual void SetPathAnimated(bool on) = 0;
    // Set by the object's pause operation, cleared by its resume.
    virtual bool IsPaused() const = 0;
    // The change notification; (1, 0) when a path's loop flag changes.
    virtual int32_t Changed(int32_t what, int32_t value) = 0;
    // Packs the position's two coordinates (11 bits each), the 2-bit
    // placement and the 8-bit flags into the object's packed word.
    virtual void SetPackedInfo(uint8_t placement, int32_t position, uint8_t flags) = 0;
};

// A movie on the page.
class RMovieObjectView : public virtual RPageObjectView {
  public:
    // Non-zero: times are taken modulo the movie's length.
    virtual int32_t GetLoopFlag() const = 0;
};

// A Flash or multi-frame page object, drawn and mirrored through its movie.
class RVectorObjectView : public virtual RPageObjectView {
  public:
    virtual FlashMovieRecord* GetMovie() const = 0;
};

// The data of a page.
class RPageDataView {
  public:
    virtual ~RPageDataView() = default;
    virtual void SetSelectedObject(RPageObjectView* object) = 0;
    // The page's path animations, made on first use.
    virtual RPathAnimationsRegistry* GetPathAnimations() = 0;
};

// The picture file: resources stored under an entry of its header table.
// An entry's rectangle travels as two packed points, top-left and
// bottom-right, in stage coordinates.
class RPictureFileView {
  public:
    virtual ~RPictureFileView() = default;
    // Finds the entry of (id, type) in the header table (-1 when none) and
    // reads the resource it names into a malloc'd buffer (the caller frees
    // it); 0 on success.
    virtual int32_t ReadWithHeader(int16_t id, uint32_t type, int32_t outRect[2], int32_t* outValue,
                                   void** outData, uint32_t* outLength) = 0;
    // Records the entry (an existing one stays as it is with keepEntry),
    // then writes the resource; 0 on success.
    virtual int32_t WriteWithHeader(int16_t id, uint32_t type, const int32_t rect[2],
                                    int32_t value, const void* data, uint32_t length,
                                    bool keepEntry) = 0;
};

} // namespace Pictorion
