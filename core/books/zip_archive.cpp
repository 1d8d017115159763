#include "books/zip_archive.h"

#include <zip.h>

#include "books/book_limits.h"

namespace orv::books {

namespace {

zip_t* handle(void* zip) {
  return static_cast<zip_t*>(zip);
}

std::string zipErrorText(int code) {
  zip_error_t e;
  zip_error_init_with_code(&e, code);
  std::string text = zip_error_strerror(&e);
  zip_error_fini(&e);
  return text;
}

}  // namespace

ZipArchive::ZipArchive(void* zip) : zip_(zip), totalLimit_(kMaxBookReadBytes) {}

ZipArchive::~ZipArchive() {
  if (zip_) zip_discard(handle(zip_));
}

std::unique_ptr<ZipArchive> ZipArchive::Open(const std::string& path, std::string& error) {
  int code = 0;
  zip_t* zip = zip_open(path.c_str(), ZIP_RDONLY, &code);
  if (!zip) {
    error = "the zip file is damaged or incomplete (" + zipErrorText(code) + ")";
    return nullptr;
  }
  return std::unique_ptr<ZipArchive>(new ZipArchive(zip));
}

std::unique_ptr<ZipArchive> ZipArchive::OpenBytes(const void* data, std::size_t size,
                                                  std::string& error) {
  zip_error_t e;
  zip_error_init(&e);
  zip_source_t* source = zip_source_buffer_create(data, size, 0, &e);
  if (!source) {
    error = zip_error_strerror(&e);
    zip_error_fini(&e);
    return nullptr;
  }
  zip_t* zip = zip_open_from_source(source, ZIP_RDONLY, &e);
  if (!zip) {
    error = std::string("the zip file is damaged or incomplete (") + zip_error_strerror(&e) + ")";
    zip_source_free(source);
    zip_error_fini(&e);
    return nullptr;
  }
  zip_error_fini(&e);
  return std::unique_ptr<ZipArchive>(new ZipArchive(zip));
}

std::int64_t ZipArchive::entryCount() const {
  return zip_get_num_entries(handle(zip_), 0);
}

std::string ZipArchive::entryName(std::int64_t index) const {
  const char* name = zip_get_name(handle(zip_), static_cast<zip_uint64_t>(index), ZIP_FL_ENC_RAW);
  return name ? name : "";
}

std::optional<std::int64_t> ZipArchive::find(const std::string& name) const {
  const zip_int64_t index = zip_name_locate(handle(zip_), name.c_str(), ZIP_FL_ENC_RAW);
  if (index < 0) return std::nullopt;
  return index;
}

bool ZipArchive::read(std::int64_t index, std::int64_t limit,
                      const std::function<bool(const char*, std::size_t)>& sink,
                      std::string& error) const {
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(handle(zip_), static_cast<zip_uint64_t>(index), 0, &st) != 0) {
    error = "an entry of the zip file cannot be read";
    return false;
  }
  if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) {
    error = "the book is protected (encrypted)";
    return false;
  }
  if ((st.valid & ZIP_STAT_SIZE) && st.size > static_cast<zip_uint64_t>(limit)) {
    error = "an entry of the book is too large (" + std::to_string(st.size / (1024 * 1024)) +
            " MiB; the limit is " + std::to_string(limit / (1024 * 1024)) + " MiB)";
    return false;
  }
  zip_file_t* file = zip_fopen_index(handle(zip_), static_cast<zip_uint64_t>(index), 0);
  if (!file) {
    error =
        std::string("an entry of the zip file cannot be read (") + zip_strerror(handle(zip_)) + ")";
    return false;
  }
  char buffer[1 << 16];
  std::int64_t total = 0;
  bool ok = true;
  for (;;) {
    const zip_int64_t got = zip_fread(file, buffer, sizeof buffer);
    if (got < 0) {
      error = std::string("an entry of the zip file is damaged (") + zip_file_strerror(file) + ")";
      ok = false;
      break;
    }
    if (got == 0) break;
    total += got;
    totalRead_ += got;
    if (totalRead_ > totalLimit_) {
      error = "the book's entries hold more than " + std::to_string(totalLimit_ / (1024 * 1024)) +
              " MiB uncompressed";
      ok = false;
      break;
    }
    if (total > limit) {
      error = "an entry of the book is too large (the limit is " +
              std::to_string(limit / (1024 * 1024)) + " MiB uncompressed)";
      ok = false;
      break;
    }
    if (!sink(buffer, static_cast<std::size_t>(got))) break;
  }
  zip_fclose(file);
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
  if (!ok) return std::nullopt;
  return out;
}

}  // namespace orv::books
