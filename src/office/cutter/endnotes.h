#pragma once

// Endnotes in a piece. The office lays a document's endnotes out on pages of their own after its
// text; a piece keeps that page only when it holds the source's endnote pages. A piece that ends
// before them shows each reference as its label alone, and a piece of endnote pages shows the
// notes as its text.

#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextCursor.hpp>

#include <rtl/ustring.hxx>

#include <vector>

class Endnotes {
public:
    explicit Endnotes(const com::sun::star::uno::Reference<com::sun::star::frame::XModel>& model);

    // Replaces every endnote by its label, set where its reference was in the reference's
    // character style, so that the piece gains no page of endnotes.
    void replaceByLabels();
    // Every endnote as text: its label and its paragraphs.
    struct Text {
        rtl::OUString label;
        int number = -1; // counted by the office from 0; -1 for a label of the note's own
        std::vector<rtl::OUString> paragraphs;
    };
    std::vector<Text> texts() const;
    // Writes the notes read before into the main text after what it holds, in the paragraph
    // style of endnotes: a piece of endnote pages, whose references are cut away, still shows
    // the notes.
    void write(const com::sun::star::uno::Reference<com::sun::star::text::XText>& body,
               const std::vector<Text>& notes) const;

    // Writes the notes read before on a page of their own after what the text holds, and shows
    // the references still there as their labels: a piece that holds the source's endnote pages
    // but begins after references that it cut away still shows all the notes.
    void writeOnOwnPage(const com::sun::star::uno::Reference<com::sun::star::text::XText>& body,
                        const std::vector<Text>& notes);

    // The label an endnote shows: its own, or its number in the document's numbering of
    // endnotes (number counts from 0).
    static rtl::OUString numberLabel(int number, sal_Int16 numberingType);

private:
    struct Note {
        com::sun::star::uno::Reference<com::sun::star::text::XTextContent> note;
        rtl::OUString label;
        int number = -1;
    };
    std::vector<Note> notes() const;
    void label(const com::sun::star::uno::Reference<com::sun::star::text::XTextCursor>& paragraph,
               const Text& note) const;
    rtl::OUString setting(const char* name) const;

    com::sun::star::uno::Reference<com::sun::star::frame::XModel> m_model;
};
