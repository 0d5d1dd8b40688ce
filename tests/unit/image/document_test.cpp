// The document's own state: the file it belongs to, the baseline of
// `modified`, and a reset that forgets everything.
#include <gtest/gtest.h>

#include <cstring>

#include "image/document.h"

namespace {

// The tests share one document, so each starts from a reset. A reset leaves main null;
// images_allocate must follow before anything is written through it.
class DocumentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    document_reset();
    images_allocate();
  }
  // The other tests of this program find a document with its images.
  void TearDown() override {
    document_reset();
    images_allocate();
  }
};

// The name keeps 19 characters, A to S. The null folder in the second call leaves drive 3 and its
// path from the first.
TEST_F(DocumentTest, TheFileNameIsCutAndTheFolderKeptWhenNoneIsGiven) {
  const DirRecord dir{3, "\\DATA"};
  document_set_file("A.ICF", &dir);
  document_set_file("ABCDEFGHIJKLMNOPQRSTUVWXYZ", nullptr);
  EXPECT_STREQ(document().file_name, "ABCDEFGHIJKLMNOPQRS");
  EXPECT_EQ(document().file_dir.drive, 3);
  EXPECT_STREQ(document().file_dir.dir, "\\DATA");

  document_forget_file();
  EXPECT_STREQ(document().file_name, "");
  EXPECT_EQ(document().file_dir.drive, 0);
}

// Setting the flag copies nothing, document_remember_saved copies main to saved but leaves the
// flag set, and document_mark_saved copies and clears it.
TEST_F(DocumentTest, SavedImageFollowsTheMainImageOnlyWhenTold) {
  const Document& doc = document();
  doc.main->radio_memory[7] = 0x42;
  document_set_modified(true);
  EXPECT_EQ(doc.saved->radio_memory[7], 0);

  document_remember_saved();
  EXPECT_EQ(doc.saved->radio_memory[7], 0x42);
  EXPECT_TRUE(doc.modified) << "the radio's copy is in no file";

  doc.main->radio_memory[7] = 0x43;
  document_mark_saved();
  EXPECT_EQ(std::memcmp(doc.saved, doc.main, sizeof(CloneImage)), 0);
  EXPECT_FALSE(doc.modified);
}

TEST_F(DocumentTest, ResetForgetsTheImagesAndEverythingElse) {
  document_set_model("20781", "0001");
  ChannelClip clip{};
  clip.kind = ChannelKind::memory;
  document_set_clip(clip);
  // The model code is cut to four characters.
  EXPECT_STREQ(document().model_code, "2078");
  document_reset();
  EXPECT_EQ(document().main, nullptr);
  EXPECT_EQ(document().clip.kind, ChannelKind::empty);
  EXPECT_STREQ(document().model_code, "");
  images_allocate();
  // Two null pointers would compare equal, so this also fails if neither image was allocated.
  EXPECT_NE(document().main, document().reference);
}

}  // namespace
