/**
 * The Organise keyboard handler, installed by the page shell for the page's whole life. The
 * shortcuts act only while Organise is open; they arrive with the Organise screen.
 */
export function useOrganiseShortcuts(): void {}
