/*
 * Turns file URLs into file references and classic file specs, and specs back into POSIX paths. A
 * URL first has its aliases resolved, then a reference is made from the resulting path, and a spec
 * is built from that reference. The existence tests take the same route and turn a thrown status
 * into false. Most failures are thrown as long values, but ResolveAliasesInURL returns a status
 * and the file chooser gives null when its dialog yields no usable reply.
 */
#include "frameworks/albumport/XFileUtilities.h"

#include "platform/core/String.h"
#include "platform/navigation/NavDialog.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// lstat looks at the link itself, so an alias whose target is gone still counts as existing and
// can be resolved.
bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

bool isLink(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// The path without separators at its end (the root stays "/").
std::string trimmed(std::string path) {
    // "/a/b//" becomes "/a/b"; the size test keeps the root from being emptied.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// An alias's target, one step: its link text, taken from its folder when
// relative.
CFURLRef targetOf(const std::string& path) {
    // The error-code overload turns a link that cannot be read into null, and the callers then
    // keep the URL they had.
    std::error_code ec;
    const fs::path link = fs::read_symlink(path, ec);
    if (ec) return nullptr;
    // For /a/b/link holding "../c" this joins /a/b/../c, which is normalised to /a/c below.
    const fs::path target = link.is_absolute() ? link : fs::path(path).parent_path() / link;
    return plat::FileURL::fromPath(target.lexically_normal().string());
}

OSStatus statusOfErrno(int err) {
    return err == ENOENT || err == ENOTDIR ? fnfErr : OSStatus(-36);
}

// Whether the path is in its standard form: absolute, without "." or ".."
// components or doubled separators.
bool isStandard(const std::string& path) {
    if (path.empty() || path[0] != '/') return false;
    // Separators at the end do not count against a path: "/a/b/" passes, while "/a//b" and
    // "/a/./b" fail.
    return trimmed(fs::path(path).lexically_normal().string()) == trimmed(path);
}

} // namespace

OSStatus ResolveAliasesInURL(CFURLRef* url) {
    if (!url || !*url) return kNSLBadURLSyntax;
    const std::string path = trimmed((*url)->path());
    if (exists(path)) {
        if (isLink(path))
            if (CFURLRef target = targetOf(path)) *url = target;
        return noErr;
    }
    // Nothing exists here, so the parent is resolved first. With /a/link pointing to /x and no b
    // in /x, the URL /a/link/b becomes /x/b.
    const fs::path p(path);
    const std::string parent = p.parent_path().string();
    const std::string last = p.filename().string();
    // Ends the recursion at the root or at a bare relative name, leaving the URL as it was.
    if (parent.empty() || last.empty() || parent == path) return noErr;
    CFURLRef parentURL = plat::FileURL::fromPath(parent);
    if (!parentURL) return noErr;
    ResolveAliasesInURL(&parentURL);
    const std::string candidate = (fs::path(trimmed(parentURL->path())) / last).string();
    CFURLRef result = plat::FileURL::fromPath(candidate);
    if (isLink(candidate))
        if (CFURLRef target = targetOf(candidate)) result = target;
    if (result && result->path() != (*url)->path()) *url = result;
    return noErr;
}

void URLToFSRef(const CFURLRef& url, FSRef& ref, Boolean& isDirectory) {
    if (!url) throw long(kNSLBadURLSyntax);
    // Resolution replaces only this local reference; the caller's URL variable stays as it is.
    CFURLRef resolved = url;
    if (OSStatus err = ResolveAliasesInURL(&resolved)) throw long(err);
    const std::string& path = resolved->path();
    if (isStandard(path) && plat::makeFileRef(path, ref) == 0) {
        const std::string& text = resolved->string();
        isDirectory = !text.empty() && text.back() == '/';
        return;
    }
    // The standardised path: it tells whether the object is a folder.
    const std::string standard = trimmed(fs::path(path).lexically_normal().string());
    // A path that was already standard but failed above is tried again here, so that its error
    // reaches the caller as a status.
    if (int err = plat::makeFileRef(standard, ref)) throw long(statusOfErrno(err));
    std::error_code ec;
    isDirectory = fs::is_directory(standard, ec);
}

void URLToFSSpec(const CFURLRef& url, FSSpec& spec) {
    FSRef ref;
    Boolean isDirectory = false;
    URLToFSRef(url, ref, isDirectory);
    const fs::path path(ref.path);
    plat::VolumeRefNum volume = 0;
    int32_t parent = 0;
    if (int err = plat::folderNodeId(path.parent_path().string(), volume, parent))
        throw long(statusOfErrno(err));
    auto name = plat::String::fromBytes(std::string_view(path.filename().string()),
                                        plat::Encoding::UTF8);
    const std::string roman = name ? name->toBytes(plat::Encoding::MacRoman) : std::string();
    if (roman.empty() || roman.size() > 255) throw long(plat::kStatusBadName);
    unsigned char pascal[256] = {};
    // A Pascal string keeps its length in the first byte, hence the limit of 255. A four-letter
    // name in Mac Roman stores 4 here and its characters from index 1.
    pascal[0] = uint8_t(roman.size());
    std::memcpy(pascal + 1, roman.data(), roman.size());
    const int err = plat::makeClassicFileSpec(volume, parent, pascal, spec);
    if (err != 0 && err != plat::kStatusNotFound) throw long(err);
}

Boolean FileExistsAtURL(const CFURLRef& url, Boolean& isDirectory) {
    // URLToFSRef sets isDirectory only once a reference has been made, so after a false result the
    // caller's value is unchanged.
    try {
        FSRef ref;
        URLToFSRef(url, ref, isDirectory);
        return true;
    } catch (...) {
        return false;
    }
}

Boolean FileExistsAtURL(const CFURLRef& url) {
    Boolean isDirectory = false;
    return FileExistsAtURL(url, isDirectory);
}

void FSSpecToFullPath(const FSSpec& spec, char* path) {
    constexpr size_t kBufferSize = 256;
    if (!path) throw long(paramErr);
    std::string full;
    if (int err = plat::classicFileSpecPath(spec, full)) throw long(err);
    // A path of 255 bytes just fits with its terminator; one of 256 is refused before the buffer
    // is touched.
    if (full.size() + 1 > kBufferSize) throw long(errFSPathTooLong);
    std::memcpy(path, full.c_str(), full.size() + 1);
}

AliasHandle ChooseFile() {
    plat::Status status = plat::kStatusOK;
    std::unique_ptr<plat::NavDialog> dialog =
        plat::navCreateDialog(plat::NavDialogKind::GetFile, {}, {}, &status);
    if (!dialog || dialog->run() != plat::kStatusOK) return nullptr;
    plat::NavReply reply;
    if (dialog->getReply(&reply) != plat::kStatusOK || !reply.validRecord || reply.selection.empty())
        return nullptr;
    const std::string& chosen = reply.selection.front();
    if (chosen.empty() || chosen[0] != '/') throw long(paramErr);
    // The alias holds the bytes of the absolute path, without a terminator.
    return std::make_unique<std::vector<uint8_t>>(chosen.begin(), chosen.end());
}
