/*
 * Opens zip archives from a path or from memory and inflates their entries through libzip, whose
 * functions are looked up at run time. The table of function pointers is filled once, on first
 * use, and the two open functions check its error text before calling through it; the other
 * methods rely on an archive existing, which proves the table was filled. Reads pass an entry's
 * bytes to a sink in chunks and stop at the caller's limit for the entry or at a total shared by
 * the reads of one archive.
 */
#include "books/zip_archive.h"

#include <dlfcn.h>
#include <zip.h>

#include <string>
#include <type_traits>

#include "books/book_limits.h"

namespace orv::books {

namespace {

// libzip is loaded the first time a zip file is opened, not with the
// program: it brings the crypto library with it, which every start would
// pay for (a start with no book opens no zip).
struct ZipLibrary {
  std::string error;  // why it could not be loaded; empty once it is
  // Each pointer takes its type from the declaration in zip.h, so calls through the table are
  // checked like direct ones. decltype does not evaluate its operand, so naming the functions here
  // creates no link-time need for libzip.
  decltype(&::zip_error_init_with_code) zip_error_init_with_code = nullptr;
  decltype(&::zip_error_strerror) zip_error_strerror = nullptr;
  decltype(&::zip_error_fini) zip_error_fini = nullptr;
  decltype(&::zip_discard) zip_discard = nullptr;
  decltype(&::zip_open) zip_open = nullptr;
  decltype(&::zip_error_init) zip_error_init = nullptr;
  decltype(&::zip_source_buffer_create) zip_source_buffer_create = nullptr;
  decltype(&::zip_open_from_source) zip_open_from_source = nullptr;
  decltype(&::zip_source_free) zip_source_free = nullptr;
  decltype(&::zip_get_num_entries) zip_get_num_entries = nullptr;
  decltype(&::zip_get_name) zip_get_name = nullptr;
  decltype(&::zip_name_locate) zip_name_locate = nullptr;
  decltype(&::zip_stat_init) zip_stat_init = nullptr;
  decltype(&::zip_stat_index) zip_stat_index = nullptr;
  decltype(&::zip_fopen_index) zip_fopen_index = nullptr;
  decltype(&::zip_strerror) zip_strerror = nullptr;
  decltype(&::zip_fread) zip_fread = nullptr;
  decltype(&::zip_file_strerror) zip_file_strerror = nullptr;
  decltype(&::zip_fclose) zip_fclose = nullptr;
};

// The static is initialised once, even when several threads arrive together. A failed load is kept
// as well: later calls see the same error text and do not try again.
const ZipLibrary& zipLibrary() {
  static const ZipLibrary library = [] {
    ZipLibrary lib;
    // RTLD_NOW resolves the library's own undefined functions here, so a missing dependency shows
    // up as a load error and not in the middle of a read. RTLD_LOCAL keeps its symbols from being
    // used to resolve libraries loaded later. The handle is never closed, because the pointers
    // must stay valid until the program ends.
    void* so = ::dlopen(ORV_LIBZIP_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (!so) {
      const char* why = ::dlerror();
      lib.error =
          std::string("the zip library cannot be loaded (") + (why ? why : ORV_LIBZIP_SONAME) + ")";
      return lib;
    }
    bool ok = true;
    // Inside the lambda decltype(function) is a reference type, which has to be stripped before
    // dlsym's void* can be cast to the member's own pointer type.
    const auto take = [so](auto& function, const char* name) {
      function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(::dlsym(so, name));
      return function != nullptr;
    };
    // take() stands to the left of && so that it runs even after an earlier lookup failed. The
    // name string must match the member it fills, since the cast would hide a mix-up.
    ok = take(lib.zip_error_init_with_code, "zip_error_init_with_code") && ok;
    ok = take(lib.zip_error_strerror, "zip_error_strerror") && ok;
    ok = take(lib.zip_error_fini, "zip_error_fini") && ok;
    ok = take(lib.zip_discard, "zip_discard") && ok;
    ok = take(lib.zip_open, "zip_open") && ok;
    ok = take(lib.zip_error_init, "zip_error_init") && ok;
    ok = take(lib.zip_source_buffer_create, "zip_source_buffer_create") && ok;
    ok = take(lib.zip_open_from_source, "zip_open_from_source") && ok;
    ok = take(lib.zip_source_free, "zip_source_free") && ok;
    ok = take(lib.zip_get_num_entries, "zip_get_num_entries") && ok;
    ok = take(lib.zip_get_name, "zip_get_name") && ok;
    ok = take(lib.zip_name_locate, "zip_name_locate") && ok;
    ok = take(lib.zip_stat_init, "zip_stat_init") && ok;
    ok = take(lib.zip_stat_index, "zip_stat_index") && ok;
    ok = take(lib.zip_fopen_index, "zip_fopen_index") && ok;
    ok = take(lib.zip_strerror, "zip_strerror") && ok;
    ok = take(lib.zip_fread, "zip_fread") && ok;
    ok = take(lib.zip_file_strerror, "zip_file_strerror") && ok;
    ok = take(lib.zip_fclose, "zip_fclose") && ok;
    // The text is joined by the preprocessor's literal concatenation, so ORV_LIBZIP_SONAME has to
    // be a string literal.
    if (!ok) lib.error = "the zip library " ORV_LIBZIP_SONAME " lacks a function the program uses";
    return lib;
  }();
  return library;
}

zip_t* handle(void* zip) {
  return static_cast<zip_t*>(zip);
}

// The message is copied into a string before zip_error_fini, because libzip may keep its text
// inside the error object.
std::string zipErrorText(int code) {
  zip_error_t e;
  zipLibrary().zip_error_init_with_code(&e, code);
  std::string text = zipLibrary().zip_error_strerror(&e);
  zipLibrary().zip_error_fini(&e);
  return text;
}

}  // namespace

// Takes ownership of an open archive; the opening functions pass it on only after checking it for
// null.
ZipArchive::ZipArchive(void* zip) : zip_(zip), totalLimit_(kMaxBookReadBytes) {}

ZipArchive::~ZipArchive() {
  // zip_discard closes the archive without writing anything back, unlike zip_close.
  if (zip_) zipLibrary().zip_discard(handle(zip_));
}

std::unique_ptr<ZipArchive> ZipArchive::Open(const std::string& path, std::string& error) {
  // This must come before the first call through the table, whose pointers may be null after a
  // failed load.
  if (!zipLibrary().error.empty()) {
    error = zipLibrary().error;
    return nullptr;
  }
  int code = 0;
  zip_t* zip = zipLibrary().zip_open(path.c_str(), ZIP_RDONLY, &code);
  if (!zip) {
    error = "the zip file is damaged or incomplete (" + zipErrorText(code) + ")";
    return nullptr;
  }
  // The constructor is private, so std::make_unique could not call it.
  return std::unique_ptr<ZipArchive>(new ZipArchive(zip));
}

std::unique_ptr<ZipArchive> ZipArchive::OpenBytes(const void* data, std::size_t size,
                                                  std::string& error) {
  if (!zipLibrary().error.empty()) {
    error = zipLibrary().error;
    return nullptr;
  }
  zip_error_t e;
  zipLibrary().zip_error_init(&e);
  // The 0 tells libzip not to free the data: the buffer stays the caller's.
  zip_source_t* source = zipLibrary().zip_source_buffer_create(data, size, 0, &e);
  if (!source) {
    error = zipLibrary().zip_error_strerror(&e);
    zipLibrary().zip_error_fini(&e);
    return nullptr;
  }
  zip_t* zip = zipLibrary().zip_open_from_source(source, ZIP_RDONLY, &e);
  if (!zip) {
    error = std::string("the zip file is damaged or incomplete (") +
            zipLibrary().zip_error_strerror(&e) + ")";
    // The source belongs to the archive only once opening has succeeded; on failure it is still
    // ours to free. The error text was copied above, before the error object is released.
    zipLibrary().zip_source_free(source);
    zipLibrary().zip_error_fini(&e);
    return nullptr;
  }
  zipLibrary().zip_error_fini(&e);
  return std::unique_ptr<ZipArchive>(new ZipArchive(zip));
}

std::int64_t ZipArchive::entryCount() const {
  return zipLibrary().zip_get_num_entries(handle(zip_), 0);
}

std::string ZipArchive::entryName(std::int64_t index) const {
  const char* name =
      zipLibrary().zip_get_name(handle(zip_), static_cast<zip_uint64_t>(index), ZIP_FL_ENC_RAW);
  return name ? name : "";
}

// Looks names up as raw stored bytes, the same form entryName() returns, so a name taken from
// there can be passed back unchanged whatever its encoding.
std::optional<std::int64_t> ZipArchive::find(const std::string& name) const {
  const zip_int64_t index =
      zipLibrary().zip_name_locate(handle(zip_), name.c_str(), ZIP_FL_ENC_RAW);
  if (index < 0) return std::nullopt;
  return index;
}

// Checks what the directory says first, then counts what really comes out. Chunks already handed
// to sink are not taken back when a later one fails, so a caller must discard its partial result
// on false.
bool ZipArchive::read(std::int64_t index, std::int64_t limit,
                      const std::function<bool(const char*, std::size_t)>& sink,
                      std::string& error) const {
  zip_stat_t st;
  zipLibrary().zip_stat_init(&st);
  if (zipLibrary().zip_stat_index(handle(zip_), static_cast<zip_uint64_t>(index), 0, &st) != 0) {
    error = "an entry of the zip file cannot be read";
    return false;
  }
  if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) {
    error = "the book is protected (encrypted)";
    return false;
  }
  // Refuses early, before inflating anything, when the declared size is already over the limit.
  // The size may be absent or wrong, so the loop below counts again.
  if ((st.valid & ZIP_STAT_SIZE) && st.size > static_cast<zip_uint64_t>(limit)) {
    error = "an entry of the book is too large (" + std::to_string(st.size / (1024 * 1024)) +
            " MiB; the limit is " + std::to_string(limit / (1024 * 1024)) + " MiB)";
    return false;
  }
  zip_file_t* file =
      zipLibrary().zip_fopen_index(handle(zip_), static_cast<zip_uint64_t>(index), 0);
  if (!file) {
    error = std::string("an entry of the zip file cannot be read (") +
            zipLibrary().zip_strerror(handle(zip_)) + ")";
    return false;
  }
  char buffer[1 << 16];
  std::int64_t total = 0;
  bool ok = true;
  for (;;) {
    const zip_int64_t got = zipLibrary().zip_fread(file, buffer, sizeof buffer);
    if (got < 0) {
      error = std::string("an entry of the zip file is damaged (") +
              zipLibrary().zip_file_strerror(file) + ")";
      ok = false;
      break;
    }
    if (got == 0) break;
    total += got;
    // Runs on across calls and is never reset, so reading the same entry twice counts twice. It is
    // mutable because read() is const, and it has no lock: one archive must not be read from two
    // threads at once.
    totalRead_ += got;
    if (totalRead_ > totalLimit_) {
      error = "the book's entries hold more than " + std::to_string(totalLimit_ / (1024 * 1024)) +
              " MiB uncompressed";
      ok = false;
      break;
    }
    // Both bounds are tested before the chunk goes to sink. With a limit of 100000 and full chunks
    // of 65536 bytes, the first is delivered; the second brings the total to 131072 and fails the
    // read undelivered.
    if (total > limit) {
      error = "an entry of the book is too large (the limit is " +
              std::to_string(limit / (1024 * 1024)) + " MiB uncompressed)";
      ok = false;
      break;
    }
    // A sink that stops early is no failure: ok stays true and error is left alone.
    if (!sink(buffer, static_cast<std::size_t>(got))) break;
  }
  zipLibrary().zip_fclose(file);
  return ok;
}

std::optional<std::string> ZipArchive::readAll(std::int64_t index, std::int64_t limit,
                                               std::string& error) const {
  std::string out;
  const bool ok = read(
      index, limit,
      [&](const char* data, std::size_t n) {
        out.append(data, n);
        return true;
      },
      error);
  // The bytes gathered before a failure are dropped, so a caller never gets a truncated entry.
  if (!ok) return std::nullopt;
  return out;
}

}  // namespace orv::books
