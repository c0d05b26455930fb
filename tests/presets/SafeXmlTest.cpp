// The guarded XML parsing of the program's own files.
#include "SafeXml.h"

#include <gtest/gtest.h>

TEST (SafeXml, ParsesOurDocumentsAndRefusesWhatWouldSendJucesParserAstray)
{
    struct Case { const char* text; const char* rootTag; };   // rootTag null: refused or no element
    const Case cases[] = {
        { "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<TOVRA_SETTINGS key=\"0.5\"/>\r\n", "TOVRA_SETTINGS" },
        { "  <?xml version=\"1.0\"?> <?another one?>\n<KNOWNPLUGINS><PLUGIN name=\"&lt;?\"/>text</KNOWNPLUGINS>", "KNOWNPLUGINS" },
        { "<!-- a comment --><a/>", "a" },
        { "<a><?x?>b</a>", nullptr },      // JUCE's parser would never return
        { "<a>b<?x?>c</a>", nullptr },
        { "<!-- x --><?x?><a/>", nullptr },
        { "<!DOCTYPE x [<!ENTITY e \"&f;&g;\">]><a k=\"&e;\"/>", nullptr },   // entities can expand without end
        { "<?xml version=\"1.0\"?><!doctype x><a/>", nullptr },
        { "<?xml version=\"1.0\"", nullptr },
        { "<a b=\"&amp;&LT;&#49;&#x3C;&#X3c;&quot;&apos;&gt;\">&lt;</a>", "a" },
        { "<a>&#x", nullptr },              // JUCE's parser would read past the end of the text
        { "<a b=\"&#", nullptr },
        { "<a>&<b/>;</a>", nullptr },       // an unknown entity parsed as markup, past its end
        { "<a>&unknown;</a>", nullptr },
        { "<a>&#123456789;</a>", nullptr },
        { "<a>&#x;</a>", nullptr },
        { "", nullptr },
        { "not xml", nullptr },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const auto root = SafeXml::parse (c.text);
        if (c.rootTag == nullptr)
            EXPECT_EQ (root, nullptr);
        else
            EXPECT_TRUE (root != nullptr && root->hasTagName (c.rootTag));
    }
}
