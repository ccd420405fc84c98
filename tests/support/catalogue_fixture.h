// A bridge initialised against the full test property library, placed in the
// bridge's own folder as "thl".
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "bridge/Manager.h"
#include "host/text.h"
#include "tests/support/bridge_folder.h"
#include "tests/support/test_library.h"

namespace calvex_test {

class CatalogueFixture : public ::testing::Test {
protected:
    void SetUp() override {
        CalvexProperties::Manager::FreeResources();
        folders_ = std::make_unique<SearchFolders>();
        folders_->Place(folders_->Bridge(), ThlName(), L"testlib_full");
        CalvexProperties::Manager::Initialize();
        ASSERT_EQ(CalvexProperties::Manager::Libraries.size(), 1u);
        lib_ = std::make_unique<TestLibrary>((folders_->Bridge() / ThlName()).wstring());
    }
    void TearDown() override {
        lib_.reset();
        CalvexProperties::Manager::FreeResources();
        folders_.reset();
    }

    Host::TNumber Call(const std::wstring& name, const std::vector<Host::TNumber>& args) {
        Host::TNumber result;
        bool matched =
            CalvexProperties::Manager::NumericEvaluation({name, static_cast<int>(args.size())}, args, result);
        EXPECT_TRUE(matched) << Host::ToUtf8(name);
        return result;
    }

    std::wstring Failure(const std::wstring& name, const std::vector<Host::TNumber>& args) {
        Host::TNumber result;
        try {
            CalvexProperties::Manager::NumericEvaluation({name, static_cast<int>(args.size())}, args, result);
        } catch (const Host::MathException& failure) {
            return failure.Message();
        }
        ADD_FAILURE() << "no failure from " << Host::ToUtf8(name);
        return {};
    }

    std::unique_ptr<SearchFolders> folders_;
    std::unique_ptr<TestLibrary> lib_;
};

inline Host::TNumber Text(const std::wstring& quoted) { return Host::TDouble(quoted); }

inline Host::TNumber Matrix(std::size_t rows, std::size_t cols, const std::vector<double>& rowMajor,
                            double imaginary = 0.0) {
    Host::Array2D<Host::TNumber> values(rows, cols);
    for (std::size_t r = 0; r < rows; ++r)
        for (std::size_t c = 0; c < cols; ++c)
            values(r, c) = Host::TComplex(r * cols + c < rowMajor.size() ? rowMajor[r * cols + c] : 0.0, imaginary);
    return Host::TMatrix(std::move(values));
}

inline const Host::Array2D<Host::TNumber>& Unit(const Host::TNumber& value) {
    return static_cast<const Host::TMatrix&>(*value.obj).unit;
}

inline double Re(const Host::TNumber& value) { return value.ToComplex().Re.ToDouble(); }
inline double Im(const Host::TNumber& value) { return value.ToComplex().Im.ToDouble(); }
inline const std::wstring& TextOf(const Host::TNumber& value) {
    return static_cast<const Host::TDouble&>(*value.obj).Text;
}

}  // namespace calvex_test
