/*
 * Drives ThumbnailService end to end in a temporary folder. Pictures are made in memory with
 * gdk-pixbuf, then written to disk or handed over as bytes. Each is requested by key and read back
 * with ready() once the worker has drained. The tests expect each picture fitted into the pixel
 * size with its colours kept, and a PNG in the cache named after the key. A failed request should
 * leave its key known but not ready. Later tests check how create() treats the cache folder's
 * type, permissions, owner and links.
 */
#include "thumbnail/thumbnail_service.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>
#include "test_support/temp_dir.h"

namespace thumbnail {
namespace {

namespace fs = std::filesystem;
using test_support::TempDir;

// An RGB(A) test picture: the left half red, the right half blue.
std::vector<std::uint8_t> make_image(int w, int h, const char* type) {
  // There is no alpha channel, so each pixel takes 3 bytes and a row may be wider than 3 * w.
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, w, h);
  guint8* px = gdk_pixbuf_get_pixels(pixbuf);
  const int stride = gdk_pixbuf_get_rowstride(pixbuf);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      guint8* p = px + y * stride + 3 * x;
      // With w = 400, columns 0 to 199 are red and 200 to 399 blue; an odd width gives the extra
      // column to blue.
      const bool left = x < w / 2;
      p[0] = left ? 220 : 10;
      p[1] = 20;
      p[2] = left ? 10 : 230;
    }
  }
  gchar* buf = nullptr;
  gsize len = 0;
  // type is a gdk-pixbuf format name such as png or jpeg; the encoded bytes are copied out so the
  // buffer can be freed here.
  const bool ok = gdk_pixbuf_save_to_buffer(pixbuf, &buf, &len, type, nullptr, nullptr);
  g_object_unref(pixbuf);
  EXPECT_TRUE(ok);
  std::vector<std::uint8_t> out(reinterpret_cast<std::uint8_t*>(buf), reinterpret_cast<std::uint8_t*>(buf) + len);
  g_free(buf);
  return out;
}

void write_file(const fs::path& p, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(p, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Waits until the worker has no work left (bounded, so a hung worker fails the test instead).
void drain(const ThumbnailService& service) {
  // At most 2000 polls of 5 ms, about 10 seconds, before the assertion below fails.
  for (int i = 0; i < 2000 && service.pending_count() > 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // An ASSERT in a helper only leaves the helper; the calling test goes on, and its later checks
  // fail as well.
  ASSERT_EQ(service.pending_count(), 0u);
}

std::unique_ptr<ThumbnailService> make_service(const fs::path& folder, std::uint32_t px) {
  auto created = ThumbnailService::create(folder, px);
  // On failure the error text goes into the test log and the caller gets null, which each test
  // asserts against.
  EXPECT_TRUE(created.has_value()) << (created ? "" : created.error());
  return created ? std::move(*created) : nullptr;
}

// width and height describe the source picture; want_width and want_height are the size that
// fitting into pixel_size must give.
struct DecodeCase {
  const char* name;
  const char* type;
  int width, height;
  std::uint32_t pixel_size;
  int want_width, want_height;
};

class DecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTest, FileDecodesFittedIntoThePixelSize) {
  const DecodeCase& c = GetParam();
  TempDir dir;
  const fs::path source = dir.path() / (std::string("picture.") + c.type);
  write_file(source, make_image(c.width, c.height, c.type));
  auto service = make_service(dir.path() / "cache", c.pixel_size);
  ASSERT_TRUE(service);
  // ready() and the cache file name are both looked up by this same key.
  const Key key = service->file_key(source, 1000, fs::file_size(source));
  service->request_file(key, source, vemo_sys::FileKind::Image);
  drain(*service);
  auto image = service->ready(key);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, c.want_width);
  EXPECT_EQ(image->height, c.want_height);
  // Four bytes per pixel: the result is RGBA even though the source had no alpha.
  ASSERT_EQ(image->rgba.size(), static_cast<std::size_t>(c.want_width) * c.want_height * 4);
  // The left edge stays red and the right edge blue after scaling (JPEG within a tolerance).
  const std::size_t mid = static_cast<std::size_t>(c.want_height / 2) * c.want_width * 4;
  // mid is the first pixel of the middle row. For 64x48 it is 24 * 64 * 4 = 6144, and right, the
  // row's last pixel, is 6144 + 63 * 4 = 6396.
  EXPECT_GT(image->rgba[mid + 0], 150);
  EXPECT_LT(image->rgba[mid + 2], 90);
  const std::size_t right = mid + static_cast<std::size_t>(c.want_width - 1) * 4;
  EXPECT_LT(image->rgba[right + 0], 90);
  EXPECT_GT(image->rgba[right + 2], 150);
  // The alpha must be fully opaque, since the source had none.
  EXPECT_EQ(image->rgba[mid + 3], 255);
  // The cache file is the key's hex plus .png inside the cache folder.
  EXPECT_TRUE(fs::exists(dir.path() / "cache" / (key.hex() + ".png")));
}

// Each row fits the longer side to pixel_size and scales the other side to match. 400x300 into 64
// gives 64x48 and 300x600 into 32 gives 16x32, while 20x10 into 64 stays 20x10 because pictures
// are not enlarged.
const DecodeCase kDecodeCases[] = {
    {"PngLandscape", "png", 400, 300, 64, 64, 48},
    {"JpegPortrait", "jpeg", 300, 600, 32, 16, 32},
    {"PngSquare", "png", 512, 512, 256, 256, 256},
    {"SmallPngKeepsItsSize", "png", 20, 10, 64, 20, 10},
};
// The case name becomes the test name's suffix, so each case reports on its own.
INSTANTIATE_TEST_SUITE_P(Images, DecodeTest, ::testing::ValuesIn(kDecodeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ThumbnailService, SecondServiceFindsTheCacheWithoutTheSource) {
  TempDir dir;
  const fs::path source = dir.path() / "photo.png";
  write_file(source, make_image(200, 100, "png"));
  Key key;
  {
    auto first = make_service(dir.path() / "cache", 50);
    ASSERT_TRUE(first);
    key = first->file_key(source, 5, fs::file_size(source));
    first->request_file(key, source, vemo_sys::FileKind::Image);
    drain(*first);
    ASSERT_TRUE(first->ready(key));
  }
  // Only the first service's cached PNG is left, so the second service can answer only from the
  // cache.
  fs::remove(source);
  auto second = make_service(dir.path() / "cache", 50);
  ASSERT_TRUE(second);
  // A new service is expected not to report the cached picture until it is requested again.
  EXPECT_EQ(second->ready(key), nullptr);
  second->request_file(key, source, vemo_sys::FileKind::Image);
  drain(*second);
  auto image = second->ready(key);
  ASSERT_TRUE(image);
  // 200x100 fitted into 50 gives 50x25.
  EXPECT_EQ(image->width, 50);
  EXPECT_EQ(image->height, 25);
}

TEST(ThumbnailService, BrokenOrForeignBytesFailQuietly) {
  TempDir dir;
  auto service = make_service(dir.path() / "cache", 64);
  ASSERT_TRUE(service);
  std::vector<std::uint8_t> truncated = make_image(100, 100, "png");
  // Half a PNG and two thirds of a JPEG: inputs that start as valid pictures and end early.
  truncated.resize(truncated.size() / 2);
  std::vector<std::uint8_t> cut_jpeg = make_image(120, 80, "jpeg");
  cut_jpeg.resize(cut_jpeg.size() * 2 / 3);
  std::vector<std::uint8_t> garbage = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 1, 2, 3, 4, 5, 6};
  std::vector<std::uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0};
  const std::vector<std::uint8_t>* inputs[] = {&truncated, &cut_jpeg, &garbage, &gif};
  std::vector<Key> keys;
  for (std::size_t i = 0; i < std::size(inputs); ++i) {
    std::array<std::uint8_t, 32> hash{};
    // A different first byte for each input gives four distinct keys, so no result can hide
    // another.
    hash[0] = static_cast<std::uint8_t>(i + 1);
    keys.push_back(service->content_key(hash));
    service->request_bytes(keys.back(), *inputs[i], vemo_sys::FileKind::Image);
  }
  drain(*service);
  for (const Key& key : keys) {
    // Each failure is remembered, since the key is known, yet nothing is ready and nothing was
    // written to the cache.
    EXPECT_TRUE(service->known(key));
    EXPECT_EQ(service->ready(key), nullptr);
    EXPECT_FALSE(fs::exists(dir.path() / "cache" / (key.hex() + ".png")));
  }
}

TEST(ThumbnailService, LoaderRunsOnTheWorkerAndNonImagesAreNotRead) {
  TempDir dir;
  auto service = make_service(dir.path() / "cache", 64);
  ASSERT_TRUE(service);
  const auto caller = std::this_thread::get_id();
  std::thread::id loader_thread;
  std::array<std::uint8_t, 32> hash{};
  const Key from_loader = service->content_key(hash);
  // The loader is only a function; the test records which thread calls it.
  service->request_loaded(
      from_loader,
      [&] {
        loader_thread = std::this_thread::get_id();
        return std::optional(make_image(128, 64, "png"));
      },
      vemo_sys::FileKind::Document);
  const fs::path text = dir.path() / "notes.txt";
  write_file(text, {'h', 'i'});
  // The test expects this Document file to end up known but not ready.
  const Key text_key = service->file_key(text, 0, 2);
  service->request_file(text_key, text, vemo_sys::FileKind::Document);
  drain(*service);
  auto image = service->ready(from_loader);
  ASSERT_TRUE(image);
  // 128x64 into 64 gives 64x32; the loader's picture is used even though its kind is Document.
  EXPECT_EQ(image->width, 64);
  EXPECT_EQ(image->height, 32);
  EXPECT_NE(loader_thread, caller);
  EXPECT_TRUE(service->known(text_key));
  EXPECT_EQ(service->ready(text_key), nullptr);
}

TEST(ThumbnailService, FifoIsRefusedWithoutBlocking) {
  TempDir dir;
  const fs::path fifo = dir.path() / "pipe.png";
  // A named pipe with a picture's name: opening it for reading would wait for a writer, so the
  // drain's bound turns a hang into a failure.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  auto service = make_service(dir.path() / "cache", 64);
  ASSERT_TRUE(service);
  const Key key = service->file_key(fifo, 0, 0);
  service->request_file(key, fifo, vemo_sys::FileKind::Image);
  drain(*service);
  EXPECT_EQ(service->ready(key), nullptr);
}

TEST(ThumbnailService, DestructorStopsWithWorkQueued) {
  TempDir dir;
  const fs::path source = dir.path() / "big.png";
  write_file(source, make_image(1200, 900, "png"));
  auto service = make_service(dir.path() / "cache", 128);
  ASSERT_TRUE(service);
  // The twenty requests differ only in mtime, so each has its own key and queues its own 1200x900
  // decode.
  for (int i = 0; i < 20; ++i)
    service->request_file(service->file_key(source, i, 1), source, vemo_sys::FileKind::Image);
  EXPECT_GT(service->pending_count(), 0u);
  service.reset();  // joins; must not hang or touch freed state
}

TEST(ThumbnailService, CreateRefusesAFileAndAReadOnlyFolder) {
  TempDir dir;
  write_file(dir.path() / "plain", {'x'});
  // A regular file stands where the folder should be; the error must mention the thumbnail cache.
  auto on_file = ThumbnailService::create(dir.path() / "plain");
  ASSERT_FALSE(on_file.has_value());
  EXPECT_NE(on_file.error().find("thumbnail cache"), std::string::npos);
  // root ignores permission bits, so the read-only checks run only for other users.
  if (::geteuid() != 0) {
    fs::create_directory(dir.path() / "ro");
    fs::permissions(dir.path() / "ro", fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(ThumbnailService::create(dir.path() / "ro").has_value());
    EXPECT_FALSE(ThumbnailService::create(dir.path() / "ro" / "sub").has_value());
  }
  // A pixel size of 0 is refused, while the default size on a nested path is accepted.
  EXPECT_FALSE(ThumbnailService::create(dir.path() / "ok", 0).has_value());
  EXPECT_TRUE(ThumbnailService::create(dir.path() / "ok" / "nested").has_value());
}

mode_t mode_of(const fs::path& p) {
  struct stat st {};
  // lstat looks at a link itself, not its target. The mask keeps the permission and set-id bits,
  // and 0 means the path could not be read.
  return ::lstat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST(ThumbnailService, ASharedCacheIsPrivateOrNotUsed) {
  using Location = ThumbnailService::Location;
  TempDir dir;
  // With umask 022 a plain mkdir gives 0755, so seeing 0700 shows that create() set the mode
  // itself.
  const mode_t old_mask = ::umask(022);
  // Made fresh: private to the user.
  EXPECT_TRUE(ThumbnailService::create(dir.path() / "fresh", 64, Location::Shared).has_value());
  EXPECT_EQ(mode_of(dir.path() / "fresh"), 0700u);
  ::umask(old_mask);

  // Found readable by others in a shared place: someone may be reading it, so it is not used.
  fs::create_directory(dir.path() / "open");
  ::chmod((dir.path() / "open").c_str(), 0755);
  EXPECT_FALSE(ThumbnailService::create(dir.path() / "open", 64, Location::Shared).has_value());
  EXPECT_EQ(mode_of(dir.path() / "open"), 0755u) << "left as it was";
  // In the user's own folders the same cache is made private and used.
  EXPECT_TRUE(ThumbnailService::create(dir.path() / "open", 64, Location::Private).has_value());
  EXPECT_EQ(mode_of(dir.path() / "open"), 0700u);

  // A planted link is never followed, wherever it points.
  fs::create_directory(dir.path() / "target");
  ::chmod((dir.path() / "target").c_str(), 0700);
  fs::create_directory_symlink(dir.path() / "target", dir.path() / "link");
  // Both locations must refuse the link, even though its target is a private folder the user owns.
  for (Location location : {Location::Shared, Location::Private}) {
    EXPECT_FALSE(ThumbnailService::create(dir.path() / "link", 64, location).has_value());
  }

  // A cache another user made is not used (only root can stage that here).
  if (::geteuid() == 0) {
    fs::create_directory(dir.path() / "theirs");
    ::chmod((dir.path() / "theirs").c_str(), 0700);
    // These are a uid and gid other than the test's own; only root may chown to them.
    ASSERT_EQ(::chown((dir.path() / "theirs").c_str(), 65534, 65534), 0);
    auto theirs = ThumbnailService::create(dir.path() / "theirs", 64, Location::Shared);
    ASSERT_FALSE(theirs.has_value());
    EXPECT_NE(theirs.error().find("someone else"), std::string::npos) << theirs.error();
  }
}

}  // namespace
}  // namespace thumbnail
