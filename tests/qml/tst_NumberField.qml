import QtQuick 2.15
import QtTest 1.15
import "../../qml"

TestCase {
    id: testCase

    name: "NumberField"
    width: 400
    height: 200
    visible: true
    when: windowShown

    Component {
        id: fieldComponent

        NumberField {
            width: 120
        }
    }

    Component {
        id: spyComponent

        SignalSpy {
            signalName: "valueEdited"
        }
    }

    function createField(localeName, value) {
        const field = createTemporaryObject(fieldComponent, testCase,
                                            { numberLocale: Qt.locale(localeName), value: value })
        verify(field)
        const spy = createTemporaryObject(spyComponent, testCase, { target: field })
        return { field: field, spy: spy }
    }

    // Replaces the field's text as a user does: focus, select all, type.
    function typeText(field, text) {
        field.forceActiveFocus()
        verify(field.activeFocus)
        field.selectAll()
        for (const c of text)
            keyClick(c)
    }

    function test_showsTheValueInTheLocale_data() {
        return [
            { tag: "English", locale: "en_GB", value: 2.5, text: "2.50" },
            { tag: "German", locale: "de_DE", value: 2.5, text: "2,50" },
            { tag: "German, thousands", locale: "de_DE", value: -1234.5, text: "-1.234,50" },
            { tag: "English, rounded", locale: "en_US", value: 0.126, text: "0.13" }
        ]
    }

    function test_showsTheValueInTheLocale(data) {
        const f = createField(data.locale, data.value)
        compare(f.field.text, data.text)
        f.field.value = 3
        compare(f.field.text, Number(3).toLocaleString(Qt.locale(data.locale), "f", 2))
        compare(f.spy.count, 0)
    }

    function test_typedNumbersAreSent_data() {
        return [
            { tag: "English, Enter", locale: "en_GB", typed: "7.25", key: Qt.Key_Return,
              value: 7.25 },
            { tag: "German, Enter", locale: "de_DE", typed: "7,25", key: Qt.Key_Enter,
              value: 7.25 },
            { tag: "German, leaving the field", locale: "de_DE", typed: "-0,5", key: Qt.Key_Tab,
              value: -0.5 },
            { tag: "beyond any slider", locale: "en_GB", typed: "1000", key: Qt.Key_Return,
              value: 1000 },
            { tag: "spaces around", locale: "en_GB", typed: " 3 ", key: Qt.Key_Return, value: 3 }
        ]
    }

    function test_typedNumbersAreSent(data) {
        const f = createField(data.locale, 1)
        typeText(f.field, data.typed)
        compare(f.spy.count, 0)
        if (data.key === Qt.Key_Tab)
            f.field.focus = false
        else
            keyClick(data.key)
        compare(f.spy.count, 1)
        fuzzyCompare(f.spy.signalArguments[0][0], data.value, 1e-9)
        verify(!f.field.refused)
    }

    function test_textThatIsNoNumberIsRefused_data() {
        return [
            { tag: "letters", locale: "en_GB", typed: "abc" },
            { tag: "empty", locale: "en_GB", typed: "" },
            { tag: "a point under German", locale: "de_DE", typed: "1.5" },
            { tag: "two commas under German", locale: "de_DE", typed: "1,5,5" },
            { tag: "a trailing letter", locale: "en_GB", typed: "2x" }
        ]
    }

    function test_textThatIsNoNumberIsRefused(data) {
        const f = createField(data.locale, 4)
        const shown = f.field.text
        typeText(f.field, data.typed)
        if (data.typed === "")
            keyClick(Qt.Key_Delete)
        keyClick(Qt.Key_Return)
        compare(f.spy.count, 0)
        verify(f.field.refused)
        compare(f.field.value, 4)
        // Leaving the field sends nothing either; Escape brings the value back.
        f.field.focus = false
        compare(f.spy.count, 0)
        verify(f.field.refused)
        f.field.forceActiveFocus()
        keyClick(Qt.Key_Escape)
        verify(!f.field.refused)
        compare(f.field.text, shown)
        compare(f.spy.count, 0)
    }

    function test_aBlankFieldShowsNoNumberAndSendsWhatIsTyped_data() {
        return [
            // The value behind the blank is one object's: typed, it still goes to all.
            { tag: "the value behind it", typed: "1.50", value: 1.5 },
            { tag: "another", typed: "8", value: 8 }
        ]
    }

    function test_aBlankFieldShowsNoNumberAndSendsWhatIsTyped(data) {
        const f = createField("en_GB", 1.5)
        f.field.blank = true
        compare(f.field.text, "")
        // A new value behind the blank shows nothing either; Escape sends nothing.
        f.field.value = 2
        compare(f.field.text, "")
        f.field.forceActiveFocus()
        keyClick(Qt.Key_Escape)
        compare(f.field.text, "")
        compare(f.spy.count, 0)
        f.field.value = 1.5
        typeText(f.field, data.typed)
        keyClick(Qt.Key_Return)
        compare(f.spy.count, 1)
        fuzzyCompare(f.spy.signalArguments[0][0], data.value, 1e-9)
        // Once the objects agree, the field shows their value.
        f.field.blank = false
        compare(f.field.text, "1.50")
    }

    function test_escapeRestoresAndEnterWithoutAChangeSendsNothing() {
        const f = createField("en_GB", 1.234)
        typeText(f.field, "9")
        keyClick(Qt.Key_Escape)
        compare(f.field.text, "1.23")
        keyClick(Qt.Key_Return)
        // The shown, rounded value is not sent back as if typed.
        compare(f.spy.count, 0)
        compare(f.field.value, 1.234)
    }

    function test_theValueDoesNotOverwriteTyping() {
        const f = createField("en_GB", 1)
        typeText(f.field, "5")
        f.field.value = 2
        compare(f.field.text, "5")
        keyClick(Qt.Key_Return)
        compare(f.spy.count, 1)
        compare(f.spy.signalArguments[0][0], 5)
        // The owner did not take the value: the field shows what the owner has.
        compare(f.field.text, "2.00")
    }

    function test_enterAndEscapeLetGoOfTheKeys_data() {
        return [
            { tag: "enter", key: Qt.Key_Return, sent: 1, text: "5.00" },
            { tag: "escape", key: Qt.Key_Escape, sent: 0, text: "1.00" }
        ]
    }

    function test_enterAndEscapeLetGoOfTheKeys(data) {
        const f = createField("en_GB", 1)
        typeText(f.field, "5")
        keyClick(data.key)
        verify(!f.field.activeFocus)
        compare(f.spy.count, data.sent)
        // The owner took the typed value, or nothing was sent.
        f.field.value = data.sent ? 5 : 1
        compare(f.field.text, data.text)
        // Keys after it no longer type into the field.
        keyClick("8")
        compare(f.field.text, data.text)
    }

    function test_aFocusedFieldShowsNewValuesAndSendsOnlyTypedText() {
        const f = createField("en_GB", 3)
        f.field.forceActiveFocus()
        // The owner shows another value (another axis) while the field has the focus.
        f.field.value = 7.5
        compare(f.field.text, "7.50")
        f.field.focus = false
        compare(f.spy.count, 0)
        // A typed text that was refused is not sent later either.
        typeText(f.field, "x")
        keyClick(Qt.Key_Return)
        verify(f.field.refused)
        verify(f.field.activeFocus)
        f.field.focus = false
        compare(f.spy.count, 0)
    }
}
